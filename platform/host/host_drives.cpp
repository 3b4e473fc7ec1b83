// DOS drives on host directories and the DOS path resolver.
// Relies on POSIX (realpath, lstat, opendir); never follows a name out of a drive's directory.
#include "platform/host/host_drives.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string.h>

extern char** environ;

namespace {
constexpr size_t kHostNameMax = 255;  // NAME_MAX of the usual Linux file systems

bool isSeparator(unsigned char c) { return c == '\\' || c == '/'; }
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string upperName(const std::string& name) {
  std::string out(name);
  for (char& c : out) c = upperLetter(c);
  return out;
}

bool sameIgnoringCase(const std::string& a, const char* b) {
  size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (upperLetter(a[i]) != upperLetter(b[i])) return false;
  return true;
}

// NUL and NUL.anything name the null device in every directory, as in DOS.
bool isNulDeviceName(const std::string& name) {
  if (name.size() < 3) return false;
  if (upperLetter(name[0]) != 'N' || upperLetter(name[1]) != 'U' || upperLetter(name[2]) != 'L')
    return false;
  return name.size() == 3 || name[3] == '.';
}

bool realPath(const std::string& path, std::string& out) {
  char* r = realpath(path.c_str(), nullptr);
  if (!r) return false;
  out.assign(r);
  free(r);
  return true;
}

bool isWithin(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  if (path.size() < root.size()) return false;
  if (path.compare(0, root.size(), root) != 0) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

std::string joinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The entry of `dir` that matches `name` without regard to letter case: the exact spelling when
// it exists, else the first case-insensitive match in byte order. False when there is none.
bool findEntry(const std::string& dir, const std::string& name, std::string& found) {
  struct stat st;
  if (lstat(joinHost(dir, name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool any = false;
  while (dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    if (!sameIgnoringCase(name, e->d_name)) continue;
    if (!any || found.compare(e->d_name) > 0) found.assign(e->d_name);
    any = true;
  }
  closedir(d);
  return any;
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
  if (length >= 2 && text[1] == ':' && isLetter(static_cast<unsigned char>(text[0]))) {
    parts.drive = upperLetter(text[0]);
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
    char letter = upperLetter(entry.first);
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
  letter = upperLetter(letter);
  return letter >= 'A' && letter <= 'Z' && drives_[letter - 'A'].mapped;
}

std::string HostDrives::hostRoot(char letter) const {
  return isMapped(letter) ? drives_[upperLetter(letter) - 'A'].root : std::string();
}

bool HostDrives::setCurrentDrive(char letter) {
  if (!isMapped(letter)) return false;
  current_ = upperLetter(letter);
  return true;
}

std::string HostDrives::currentDirectory(char letter) const {
  if (!isMapped(letter)) return std::string();
  letter = upperLetter(letter);
  return dosForm(letter, drives_[letter - 'A'].current);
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

std::string HostDrives::currentHostDirectory() const {
  if (!current_) return std::string();
  DosPathParts parts;
  parts.drive = current_;
  ResolvedPath r;
  if (resolveParts(parts, r, nullptr).failed() || r.kind != PathKind::Directory)
    return std::string();
  return r.hostPath;
}

Status HostDrives::resolveParts(const DosPathParts& parts, ResolvedPath& out,
                                std::vector<std::string>* hostNames) const {
  const Status pathNotFound = Status::failure(dos_error::kPathNotFound);
  char letter = parts.drive ? parts.drive : current_;
  if (!isMapped(letter)) return pathNotFound;
  const Drive& drive = drives_[letter - 'A'];

  std::string root;
  struct stat st;
  if (!realPath(drive.root, root) || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return pathNotFound;

  // The names from the root, "." and ".." applied; ".." at the root stays at the root.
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
  std::string dir = root;
  std::vector<std::string> found;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    if (last && isNulDeviceName(names[i])) {
      if (parts.trailingSeparator) return pathNotFound;
      found.push_back(names[i]);
      out.kind = PathKind::NulDevice;
      out.hostPath.clear();
      out.name = upperName(names[i]);
      out.dosPath = dosForm(letter, found);
      if (hostNames) *hostNames = found;
      return Status();
    }
    std::string entry;
    if (!findEntry(dir, names[i], entry)) {
      if (!last || parts.trailingSeparator) return pathNotFound;
      out.kind = PathKind::Missing;
      out.name = upperName(names[i]);
      out.hostPath = joinHost(dir, out.name);
      found.push_back(out.name);
      out.dosPath = dosForm(letter, found);
      if (hostNames) *hostNames = found;
      return Status();
    }
    std::string real;
    // A dangling link, a link out of the drive or an unreadable name: not part of the drive.
    if (!realPath(joinHost(dir, entry), real) || !isWithin(root, real)) return pathNotFound;
    if (stat(real.c_str(), &st) != 0) return pathNotFound;
    found.push_back(entry);
    if (S_ISDIR(st.st_mode)) {
      dir = real;
      continue;
    }
    if (!last || parts.trailingSeparator) return pathNotFound;
    out.kind = PathKind::File;
    out.hostPath = real;
    out.entryPath = joinHost(dir, entry);
    out.name = entry;
    out.dosPath = dosForm(letter, found);
    if (hostNames) *hostNames = found;
    return Status();
  }
  out.kind = PathKind::Directory;
  out.hostPath = dir;
  out.name = found.empty() ? std::string() : found.back();
  out.dosPath = dosForm(letter, found);
  if (hostNames) *hostNames = found;
  return Status();
}
