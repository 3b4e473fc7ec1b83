// DOS drives on host directories and the DOS path resolver.
// Relies on POSIX openat, fstatat and readdir on descriptors (Linux O_PATH): every name is looked
// up in a directory already held, one at a time from the drive's root, and a symbolic link is
// never followed, so that nothing renamed meanwhile can lead out of the drive.
#include "platform/host/host_drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string.h>

extern char** environ;

namespace {
constexpr size_t kHostNameMax = 255;  // NAME_MAX of the usual Linux file systems

bool isSeparator(unsigned char c) { return c == '\\' || c == '/'; }

std::string upperName(const std::string& name) {
  std::string out(name);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

bool sameIgnoringCase(const std::string& a, const char* b) {
  size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}

// NUL and NUL.anything name the null device in every directory, as in DOS.
bool isNulDeviceName(const std::string& name) {
  if (name.size() < 3) return false;
  if (asciiUpper(name[0]) != 'N' || asciiUpper(name[1]) != 'U' || asciiUpper(name[2]) != 'L')
    return false;
  return name.size() == 3 || name[3] == '.';
}

// The entry of `directory` that matches `name` without regard to letter case: the exact spelling
// when it exists, else the first case-insensitive match in byte order; `st` describes it (a link
// as a link). False when there is none.
bool findEntry(int directory, const std::string& name, std::string& found, struct stat& st) {
  if (fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    found = name;
    return true;
  }
  // The O_PATH descriptor cannot be listed; "." opened from it is the same directory.
  const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return false;
  DIR* d = fdopendir(listing);
  if (!d) {
    close(listing);
    return false;
  }
  bool any = false;
  while (dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    if (!sameIgnoringCase(name, e->d_name)) continue;
    if (!any || found.compare(e->d_name) > 0) found.assign(e->d_name);
    any = true;
  }
  closedir(d);
  return any && fstatat(directory, found.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A directory below `directory`; invalid when `name` is (by now) anything but a directory.
UniqueFd openDirectoryAt(int directory, const std::string& name) {
  return UniqueFd(openat(directory, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Looks the final name up in `directory` (taken over by `out`): what it is, and for a directory
// the directory itself; `out.name` is the name as it stands on the host.
Status lookUpLast(UniqueFd directory, const std::string& name, bool wantDirectory,
                  ResolvedPath& out) {
  const Status pathNotFound = Status::failure(dos_error::kPathNotFound);
  if (isNulDeviceName(name)) {
    if (wantDirectory) return pathNotFound;
    out.kind = PathKind::NulDevice;
    out.name = upperName(name);
    return Status();
  }
  struct stat st;
  std::string entry;
  if (!findEntry(directory.get(), name, entry, st)) {
    if (wantDirectory) return pathNotFound;
    out.kind = PathKind::Missing;
    out.name = upperName(name);
    out.directory = std::move(directory);
    return Status();
  }
  out.name = entry;
  if (S_ISDIR(st.st_mode)) {
    out.directory = openDirectoryAt(directory.get(), entry);
    if (!out.directory.valid()) return pathNotFound;  // replaced since it was looked up
    out.kind = PathKind::Directory;
    return Status();
  }
  if (wantDirectory) return pathNotFound;
  out.kind = S_ISREG(st.st_mode) ? PathKind::File : PathKind::NotAFile;
  out.directory = std::move(directory);
  return Status();
}

std::string dosForm(char drive, const std::vector<std::string>& names) {
  std::string out;
  out += drive;
  out += ":\\";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += '\\';
    out += upperName(names[i]);
  }
  return out;
}
}  // namespace

bool isDosNameCharacter(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return false;
  return strchr("\"*+,/:;<=>?[\\]|", c) == nullptr;
}

Status parseDosPath(const char* text, size_t length, DosPathParts& parts) {
  parts = DosPathParts();
  if (!text || length == 0) return Status::failure(dos_error::kPathNotFound);
  size_t i = 0;
  if (length >= 2 && text[1] == ':' && isAsciiLetter(text[0])) {
    parts.drive = asciiUpper(text[0]);
    i = 2;
  }
  if (i < length && isSeparator(static_cast<unsigned char>(text[i]))) parts.rooted = true;

  // Split into names; remember for each whether a bad character was seen.
  std::vector<bool> bad;
  std::string name;
  bool nameBad = false;
  auto finish = [&]() {
    if (!name.empty()) {
      if (name != "." && name != "..") {
        // "FOO." is FOO with an empty extension; a name of dots only is no name.
        while (!name.empty() && name.back() == '.') name.pop_back();
        bool onlyBlanks = true;
        for (char c : name)
          if (c != ' ') onlyBlanks = false;
        if (name.empty() || onlyBlanks || name.size() > kHostNameMax) nameBad = true;
        if (name.empty()) name = ".";  // placeholder; the name is rejected below
      }
      parts.components.push_back(name);
      bad.push_back(nameBad);
    }
    name.clear();
    nameBad = false;
  };
  for (; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isSeparator(c)) {
      finish();
      continue;
    }
    if (!isDosNameCharacter(c)) nameBad = true;
    if (name.size() <= kHostNameMax) name += static_cast<char>(c);
  }
  finish();
  parts.trailingSeparator =
      !parts.components.empty() && isSeparator(static_cast<unsigned char>(text[length - 1]));

  for (size_t k = 0; k < bad.size(); ++k) {
    if (!bad[k]) continue;
    bool last = k + 1 == bad.size();
    Status s = Status::failure(last && !parts.trailingSeparator ? dos_error::kBadFileName
                                                                : dos_error::kPathNotFound);
    parts = DosPathParts();
    return s;
  }
  if (parts.drive == 0 && !parts.rooted && parts.components.empty())
    return Status::failure(dos_error::kPathNotFound);  // nothing but separators cannot happen
  return Status();
}

HostDrives::HostDrives(const DriveMap& drives) {
  for (const auto& entry : drives) {
    char letter = asciiUpper(entry.first);
    if (letter < 'A' || letter > 'Z' || entry.second.empty()) continue;
    Drive& d = drives_[letter - 'A'];
    d.mapped = true;
    d.root = entry.second;
  }
  if (drives_['C' - 'A'].mapped) {
    current_ = 'C';
  } else {
    for (int k = 0; k < 26; ++k)
      if (drives_[k].mapped) {
        current_ = static_cast<char>('A' + k);
        break;
      }
  }
}

HostDrives HostDrives::fromEnvironment() { return fromEnvironment(environ); }

HostDrives HostDrives::fromEnvironment(const char* const* environment) {
  static const char kPrefix[] = "SYSSWAP_DRIVE_";
  const size_t prefixLength = sizeof(kPrefix) - 1;
  DriveMap map;
  for (const char* const* e = environment; e && *e; ++e) {
    const char* v = *e;
    if (strncmp(v, kPrefix, prefixLength) != 0) continue;
    char letter = v[prefixLength];
    if (letter < 'A' || letter > 'Z' || v[prefixLength + 1] != '=') continue;
    map[letter] = v + prefixLength + 2;
  }
  return HostDrives(map);
}

bool HostDrives::isMapped(char letter) const {
  letter = asciiUpper(letter);
  return letter >= 'A' && letter <= 'Z' && drives_[letter - 'A'].mapped;
}

void HostDrives::limitRootEntries(char letter, unsigned entries) {
  if (isMapped(letter)) drives_[asciiUpper(letter) - 'A'].rootEntries = entries;
}

std::string HostDrives::hostRoot(char letter) const {
  return isMapped(letter) ? drives_[asciiUpper(letter) - 'A'].root : std::string();
}

bool HostDrives::setCurrentDrive(char letter) {
  if (!isMapped(letter)) return false;
  current_ = asciiUpper(letter);
  return true;
}

std::string HostDrives::currentDirectory(char letter) const {
  if (!isMapped(letter)) return std::string();
  letter = asciiUpper(letter);
  return dosForm(letter, drives_[letter - 'A'].current);
}

bool ResolvedPath::entryStatus(struct stat& out) const {
  if (!directory.valid()) return false;
  if (kind == PathKind::Directory) return fstat(directory.get(), &out) == 0;
  return fstatat(directory.get(), name.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0;
}

Status HostDrives::resolve(const char* path, size_t length, ResolvedPath& out) const {
  out = ResolvedPath();
  DosPathParts parts;
  Status s = parseDosPath(path, length, parts);
  if (s.failed()) return s;
  s = resolveParts(parts, out, nullptr);
  if (s.failed()) out = ResolvedPath();
  return s;
}

Status HostDrives::resolveIn(const ResolvedPath& directory, const std::string& name,
                             ResolvedPath& out) const {
  out = ResolvedPath();
  UniqueFd held = directory.kind == PathKind::Directory ? directory.directory.duplicate()
                                                        : UniqueFd();
  if (!held.valid() || name.empty()) return Status::failure(dos_error::kPathNotFound);
  const Status s = lookUpLast(std::move(held), name, false, out);
  if (s.failed()) {
    out = ResolvedPath();
    return s;
  }
  out.drive = directory.drive;
  out.dosPath = directory.dosPath;
  if (out.dosPath.empty() || out.dosPath.back() != '\\') out.dosPath += '\\';
  out.dosPath += upperName(out.name);
  return Status();
}

Status HostDrives::changeDirectory(const char* path, size_t length) {
  DosPathParts parts;
  Status s = parseDosPath(path, length, parts);
  if (s.failed()) return Status::failure(dos_error::kPathNotFound);
  ResolvedPath r;
  std::vector<std::string> names;
  s = resolveParts(parts, r, &names);
  if (s.failed()) return Status::failure(dos_error::kPathNotFound);
  if (r.kind != PathKind::Directory) return Status::failure(dos_error::kPathNotFound);
  drives_[r.drive - 'A'].current = names;
  return Status();
}

Status HostDrives::openRoot(char letter, UniqueFd& out) const {
  out.reset();
  if (!isMapped(letter)) return Status::failure(dos_error::kPathNotFound);
  out.reset(::open(drives_[asciiUpper(letter) - 'A'].root.c_str(),
                   O_PATH | O_DIRECTORY | O_CLOEXEC));
  return out.valid() ? Status() : Status::failure(dos_error::kPathNotFound);
}

Status HostDrives::openCurrentDirectory(UniqueFd& out) const {
  out.reset();
  if (!current_) return Status::failure(dos_error::kPathNotFound);
  DosPathParts parts;
  parts.drive = current_;
  ResolvedPath r;
  const Status s = resolveParts(parts, r, nullptr);
  if (s.failed()) return s;
  out = std::move(r.directory);
  return Status();
}

Status HostDrives::resolveParts(const DosPathParts& parts, ResolvedPath& out,
                                std::vector<std::string>* hostNames) const {
  const Status pathNotFound = Status::failure(dos_error::kPathNotFound);
  const char letter = parts.drive ? parts.drive : current_;
  UniqueFd directory;
  if (openRoot(letter, directory).failed()) return pathNotFound;
  const Drive& drive = drives_[letter - 'A'];

  // The names from the root, "." and ".." applied; ".." at the root stays at the root. With no
  // link ever followed, the name before ".." is the directory ".." leads to.
  std::vector<std::string> names;
  if (!parts.rooted) names = drive.current;
  for (const std::string& c : parts.components) {
    if (c == ".") continue;
    if (c == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(c);
  }

  out.drive = letter;
  std::vector<std::string> found;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    std::string entry;
    struct stat st;
    if (!findEntry(directory.get(), names[i], entry, st) || !S_ISDIR(st.st_mode))
      return pathNotFound;
    directory = openDirectoryAt(directory.get(), entry);
    if (!directory.valid()) return pathNotFound;
    found.push_back(entry);
  }
  if (names.empty()) {
    out.kind = PathKind::Directory;
    out.directory = std::move(directory);
  } else {
    const Status s = lookUpLast(std::move(directory), names.back(), parts.namesDirectory(), out);
    if (s.failed()) return s;
    if (names.size() == 1) out.rootEntries = drive.rootEntries;
    found.push_back(out.name);
  }
  out.dosPath = dosForm(letter, found);
  if (hostNames) *hostNames = found;
  return Status();
}
