// Fuzz target: the DOS path resolver of the host files and the operations that only look (read,
// checkWritable, CD), on a tree of drive directories with symbolic links out of them, into a
// neighbour whose name starts like the drive's, in loops and within the drive, hard links to
// outside files, a FIFO, a socket and (as root) a device under DOS device names, and a real file
// named like NUL. While the operations run, a second thread swaps a directory with a link to
// outside, and a file with a FIFO.
// Input: up to eight operations, each an operation byte and a length byte, then that many bytes of
// path: operation 0 resolves the path, 1 reads the file, 2 checks that it could be written, 3
// makes it the current directory (CD), 4 makes drive A + length % 8 current (no path follows).
// Asserts: a failure is one of the DOS names an operation may give and names nothing; what is
// resolved is reached through a directory of its own drive, never an outside one, and (away from
// the swapped names) is what the host has there; what is read is a regular file of the drive,
// byte for byte, and nothing else is ever opened as one (NUL reads empty); every current
// directory stays a directory of its drive; and the whole tree, outside and in, is as it was
// after the input.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <cstring>

#include "fuzz/fuzz_pc.h"
#include "fuzz/host_tree.h"
#include "platform/host/host_file_ops.h"
#include "platform/host/host_files.h"

namespace {
using host_tree::Identity;

std::string base;                // the temporary directory holding everything
HostDrives::DriveMap driveMap;   // as given, some not canonical
std::set<Identity> insideDirectories[26], insideFiles[26];
std::map<Identity, std::string> contents;  // every regular file's bytes
host_tree::Tree treeBefore;
host_tree::Swapper* swapper = nullptr;

void makeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return;
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  (void)bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  close(fd);
}

void makeTree() {
  base = host_tree::makeBase("sysswap-fuzz-drives");
  for (const char* dir : {"/c", "/c/BOOT", "/c/boot2", "/c/Sub", "/c/Sub/Deep", "/c/SWAP",
                          "/c-evil", "/secret", "/d"})
    mkdir((base + dir).c_str(), 0755);
  for (const char* file : {"/c/AUTOEXEC.BAT", "/c/BOOT/SYSSWAP.DAT", "/c/BOOT/work.bat",
                           "/c/BOOT/nul.dat", "/c/Sub/Deep/x.sys", "/c/SWAP/AUTOEXEC.SWX",
                           "/c/SWAP.DAT", "/c-evil/EVIL.TXT", "/secret/KEY.TXT",
                           "/secret/AUTOEXEC.SWX", "/d/D.TXT"})
    host_tree::writeFile(base + file, std::string("bytes of ") + file);
  const struct {
    const char* name;
    std::string target;
  } links[] = {
      {"/c/OUTSIDE", base + "/secret"}, {"/c/OUTFILE", base + "/secret/KEY.TXT"},
      {"/c/UP", ".."},                  {"/c/EVIL", base + "/c-evil"},
      {"/c/INSIDE", "BOOT"},            {"/c/DANGLING", base + "/nothing"},
      {"/c/LOOP", "LOOP"},              {"/c/Sub/BACK", "../.."},
      {"/c/TO_D", base + "/d"},         {"/d/TO_C", base + "/c/BOOT/SYSSWAP.DAT"},
      {"/c/SWAPLINK", base + "/secret"},
  };
  for (const auto& l : links) (void)symlink(l.target.c_str(), (base + l.name).c_str());
  (void)link((base + "/secret/KEY.TXT").c_str(), (base + "/c/HARD.TXT").c_str());
  (void)link((base + "/c/AUTOEXEC.BAT").c_str(), (base + "/c/BOOT/TWIN.BAT").c_str());
  // DOS device names that are host objects which must never be opened as files.
  mkfifo((base + "/c/CON").c_str(), 0644);
  mkfifo((base + "/c/SWAP.PIP").c_str(), 0644);
  makeSocket(base + "/c/AUX");
  (void)mknod((base + "/c/PRN").c_str(), S_IFCHR | 0644, makedev(1, 5));  // /dev/zero; root only
  driveMap = {{'C', base + "/c"},
              {'d', base + "/d/"},
              {'E', base + "/c/BOOT/../Sub"},
              {'F', base + "/gone"}};
}

bool oneOf(const Status& s, std::initializer_list<const char*> errors) {
  for (const char* e : errors)
    if (Text(s.error()) == e) return true;
  return false;
}

bool isDosForm(const std::string& dos, char drive) {
  if (dos.size() < 3 || dos[0] != drive || dos[1] != ':' || dos[2] != '\\') return false;
  for (char c : dos)
    if ((c >= 'a' && c <= 'z') || c == '/') return false;
  return true;
}

bool heldInside(const UniqueFd& directory, char drive) {
  struct stat st;
  return fstat(directory.get(), &st) == 0 &&
         insideDirectories[drive - 'A'].count(host_tree::identityOf(st)) == 1;
}

void checkResolved(const HostDrives& drives, const Status& s, const ResolvedPath& r) {
  if (s.failed()) {
    require(oneOf(s, {dos_error::kPathNotFound, dos_error::kBadFileName}),
            "a path fails as not found or as a bad name");
    require(!r.directory.valid() && r.drive == 0, "a failed resolution names nothing");
    return;
  }
  require(r.drive >= 'A' && r.drive <= 'Z' && drives.isMapped(r.drive), "a mapped drive");
  require(isDosForm(r.dosPath, r.drive), "the DOS form is upper case from the drive's root");
  if (r.kind == PathKind::NulDevice) {
    require(!r.directory.valid(), "NUL names no host file");
    return;
  }
  require(heldInside(r.directory, r.drive), "reached through a directory of its own drive");
  if (r.dosPath.find("SWAP") != std::string::npos) return;  // may have changed since
  struct stat st;
  const bool there = r.entryStatus(st);
  switch (r.kind) {
    case PathKind::Missing: require(!there, "a missing name does not exist"); return;
    case PathKind::File: require(there && S_ISREG(st.st_mode), "a file is a regular file"); return;
    case PathKind::Directory: require(there && S_ISDIR(st.st_mode), "a directory is one"); return;
    case PathKind::NotAFile:
      require(there && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode),
              "what is not a file is a link, FIFO, socket or device");
      return;
    case PathKind::NulDevice: return;
  }
}

void checkRead(const ResolvedPath& r) {
  UniqueFd fd;
  const Status s = openForReadingAt(r, fd);
  if (s.failed()) {
    require(oneOf(s, {dos_error::kFileNotFound, dos_error::kPermissionDenied}),
            "a read fails as a missing file or as no file");
    require(!fd.valid(), "a failed open holds nothing");
    if (r.kind == PathKind::NotAFile || r.kind == PathKind::Directory)
      require(Text(s.error()) == dos_error::kPermissionDenied, "what is not a file is refused");
    return;
  }
  require(r.kind == PathKind::File || r.kind == PathKind::NulDevice, "only a file opens");
  std::string bytes;
  char buffer[4096];
  for (size_t got = 1; got > 0;) {
    require(readSomeBytes(fd.get(), buffer, sizeof buffer, got).ok(), "a file reads");
    bytes.append(buffer, got);
    require(bytes.size() < 100000, "a file of the tree ends");
  }
  struct stat st;
  require(fstat(fd.get(), &st) == 0, "an open file has facts");
  if (r.kind == PathKind::NulDevice) {
    require(bytes.empty() && S_ISCHR(st.st_mode), "NUL reads as the empty null device");
    return;
  }
  const Identity id = host_tree::identityOf(st);
  require(S_ISREG(st.st_mode) && insideFiles[r.drive - 'A'].count(id) == 1,
          "what is read is a regular file of the drive");
  require(bytes == contents[id], "a file reads as it is");
}

void checkCurrentDirectories(const HostDrives& drives) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!drives.isMapped(letter) || insideDirectories[letter - 'A'].empty()) continue;
    const std::string drivePath = std::string(1, letter) + ":";
    ResolvedPath r;
    const Status s = drives.resolve(drivePath.c_str(), drivePath.size(), r);
    // A swap may take the current directory away for a moment, never to outside.
    require(s.failed() || (r.kind == PathKind::Directory && heldInside(r.directory, letter)),
            "every current directory stays a directory of its drive");
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeTree();
  for (const auto& [letter, dir] : driveMap) {
    const char upper = static_cast<char>(letter & ~0x20);
    host_tree::insideOf(dir, insideDirectories[upper - 'A'], insideFiles[upper - 'A']);
  }
  for (const auto& [rel, e] : host_tree::tree(base)) {
    struct stat st;
    if (e.type == 'f' && lstat((base + rel).c_str(), &st) == 0)
      contents[host_tree::identityOf(st)] = e.contents;
  }
  treeBefore = host_tree::tree(base);
  const std::string a = base + "/c/SWAP", b = base + "/c/SWAPLINK";
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0 ||
      renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0)
    fprintf(stderr, "path_resolver: %s cannot exchange names (%s): nothing is swapped\n",
            base.c_str(), strerror(errno));
  swapper = new host_tree::Swapper({{base + "/c/SWAP", base + "/c/SWAPLINK"},
                                    {base + "/c/SWAP.DAT", base + "/c/SWAP.PIP"}});
  atexit([] {
    delete swapper;
    host_tree::removeTree(base);
    rmdir(base.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HostDrives drives(driveMap);
  HostFiles files(drives);
  swapper->resume();
  size_t at = 0;
  for (int step = 0; step < 8 && at + 2 <= size; ++step) {
    const int operation = data[at] % 5;
    const size_t length = data[at + 1];
    at += 2;
    if (operation == 4) {
      drives.setCurrentDrive(static_cast<char>('A' + length % 8));
      continue;
    }
    const size_t taken = length < size - at ? length : size - at;
    const std::string path = bytesOf(data + at, taken);
    at += taken;
    if (operation == 3) {
      (void)drives.changeDirectory(path.data(), path.size());
    } else if (operation == 2) {
      bool made = false;
      const Status s = files.checkWritable(Text(path.c_str()), made);
      // The stand-in it made goes again, by the path it was made by: that reaches its directory
      // again once the names swapped meanwhile are as they were then.
      Text standIn(path.c_str());
      standIn.truncate(standIn.length() - 1);
      standIn.append('$');
      for (int tries = 0; made && tries < 100000 && files.removeFile(standIn).failed(); ++tries) {
      }
      require(s.ok() || oneOf(s, {dos_error::kPathNotFound, dos_error::kBadFileName,
                                  dos_error::kPermissionDenied}),
              "checkWritable fails as not found, a bad name or refused");
    } else {
      ResolvedPath r;
      const Status s = drives.resolve(path.data(), path.size(), r);
      checkResolved(drives, s, r);
      if (operation == 1 && s.ok()) checkRead(r);
    }
    checkCurrentDirectories(drives);
  }
  swapper->pause();
  require(host_tree::tree(base) == treeBefore, "looking changes nothing on the host");
  return 0;
}
