// Fuzz target: the DOS path resolver of the host files, on a small tree of drive directories with
// links out of them, into a neighbour whose name starts like the drive's, and in loops.
// Input: up to eight operations, each an operation byte and a length byte, then that many bytes of
// path: operation 0 or 1 resolves the path, 2 makes it the current directory (CD), 3 makes drive
// A + length % 8 current (no path follows).
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "fuzz/fuzz_pc.h"
#include "platform/host/host_drives.h"

namespace {
std::string base;                 // the temporary directory holding everything
HostDrives::DriveMap driveMap;    // as given, some not canonical
std::string realRoots[26];        // the real path of each mapped drive's directory
std::set<std::string> treeBefore;  // every name under `base`, to see that nothing changed

void makeFile(const std::string& path) { std::ofstream(path) << "x"; }

void makeTree() {
  char pattern[] = "/tmp/sysswap-fuzz-drives-XXXXXX";
  base = mkdtemp(pattern);
  for (const char* dir : {"/c", "/c/BOOT", "/c/boot2", "/c/Sub", "/c/Sub/Deep", "/c-evil",
                          "/secret", "/d"})
    mkdir((base + dir).c_str(), 0755);
  for (const char* file : {"/c/AUTOEXEC.BAT", "/c/BOOT/SYSSWAP.DAT", "/c/BOOT/work.bat",
                           "/c/Sub/Deep/x.sys", "/c-evil/EVIL.TXT", "/secret/KEY.TXT", "/d/D.TXT"})
    makeFile(base + file);
  const struct {
    const char* name;
    std::string target;
  } links[] = {
      {"/c/OUTSIDE", base + "/secret"}, {"/c/OUTFILE", base + "/secret/KEY.TXT"},
      {"/c/UP", ".."},                  {"/c/EVIL", base + "/c-evil"},
      {"/c/INSIDE", "BOOT"},            {"/c/DANGLING", base + "/nothing"},
      {"/c/LOOP", "LOOP"},              {"/c/Sub/BACK", "../.."},
      {"/c/TO_D", base + "/d"},         {"/d/TO_C", base + "/c/BOOT/SYSSWAP.DAT"},
  };
  for (const auto& l : links) (void)symlink(l.target.c_str(), (base + l.name).c_str());
  driveMap = {{'C', base + "/c"},
              {'d', base + "/d/"},
              {'E', base + "/c/BOOT/../Sub"},
              {'F', base + "/gone"}};
}

void listTree(const std::string& dir, std::set<std::string>& names) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    names.insert(path);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) listTree(path, names);
  }
  closedir(d);
}

bool within(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool isDosForm(const std::string& dos, char drive) {
  if (dos.size() < 3 || dos[0] != drive || dos[1] != ':' || dos[2] != '\\') return false;
  for (char c : dos)
    if ((c >= 'a' && c <= 'z') || c == '/') return false;
  return true;
}

void checkResolved(const HostDrives& drives, const Status& s, const ResolvedPath& r) {
  if (s.failed()) {
    const Text error(s.error());
    require(error == dos_error::kPathNotFound || error == dos_error::kBadFileName,
            "a path fails as not found or as a bad name");
    require(r.hostPath.empty() && r.drive == 0, "a failed resolution names nothing");
    return;
  }
  require(r.drive >= 'A' && r.drive <= 'Z' && drives.isMapped(r.drive), "a mapped drive");
  require(isDosForm(r.dosPath, r.drive), "the DOS form is upper case from the drive's root");
  const std::string& root = realRoots[r.drive - 'A'];
  struct stat st;
  switch (r.kind) {
    case PathKind::NulDevice:
      require(r.hostPath.empty(), "NUL names no host file");
      return;
    case PathKind::Directory:
      require(within(root, r.hostPath), "a directory inside the drive");
      require(stat(r.hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode), "an existing directory");
      return;
    case PathKind::File:
      require(within(root, r.hostPath), "a file inside the drive");
      require(within(root, parentOf(r.entryPath)), "a file's entry inside the drive");
      require(stat(r.hostPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode), "an existing file");
      return;
    case PathKind::Missing:
      require(within(root, r.hostPath), "a new name inside the drive");
      require(lstat(r.hostPath.c_str(), &st) != 0, "a missing name does not exist");
      require(stat(parentOf(r.hostPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode),
              "a missing name stands in an existing directory");
      return;
  }
}

void checkCurrentDirectories(const HostDrives& drives) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!drives.isMapped(letter) || realRoots[letter - 'A'].empty()) continue;
    const std::string drivePath = std::string(1, letter) + ":";
    ResolvedPath r;
    const Status s = drives.resolve(drivePath.c_str(), drivePath.size(), r);
    require(s.ok() && r.kind == PathKind::Directory && within(realRoots[letter - 'A'], r.hostPath),
            "every current directory stays inside its drive");
  }
  const std::string current = drives.currentHostDirectory();
  require(current.empty() || within(realRoots[drives.currentDrive() - 'A'], current),
          "the current host directory is inside the current drive");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeTree();
  for (const auto& [letter, dir] : driveMap) {
    char* real = realpath(dir.c_str(), nullptr);
    const char upper = static_cast<char>(letter & ~0x20);
    if (real) realRoots[upper - 'A'] = real;
    free(real);
  }
  listTree(base, treeBefore);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HostDrives drives(driveMap);
  size_t at = 0;
  for (int step = 0; step < 8 && at + 2 <= size; ++step) {
    const int operation = data[at] % 4;
    const size_t length = data[at + 1];
    at += 2;
    if (operation == 3) {
      drives.setCurrentDrive(static_cast<char>('A' + length % 8));
      continue;
    }
    const size_t taken = length < size - at ? length : size - at;
    const std::string path = bytesOf(data + at, taken);
    at += taken;
    if (operation == 2) {
      (void)drives.changeDirectory(path.data(), path.size());
    } else {
      ResolvedPath r;
      const Status s = drives.resolve(path.data(), path.size(), r);
      checkResolved(drives, s, r);
    }
    checkCurrentDirectories(drives);
  }
  std::set<std::string> treeAfter;
  listTree(base, treeAfter);
  require(treeAfter == treeBefore, "resolving changes nothing on the host");
  return 0;
}
