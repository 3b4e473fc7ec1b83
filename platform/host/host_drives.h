// DOS drive letters mapped to host directories, with DOS's current drive and per-drive current
// directory, and the resolver that turns a DOS path into a host path inside the drive's directory.
// Relies on platform/status.h and POSIX; host-only code (not part of the DOS core).
#pragma once

#include <stddef.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/text.h"

// What a resolved path names on the host.
enum class PathKind : unsigned char {
  Missing,    // the directories on the way exist, the final name does not (yet)
  File,       // an existing entry that is not a directory
  Directory,  // an existing directory (also the root, or a path with no final name such as "C:")
  NulDevice,  // the DOS device NUL (final name NUL or NUL.ext in an existing directory)
};

struct ResolvedPath {
  char drive = 0;        // 'A'-'Z'
  PathKind kind = PathKind::Missing;
  // Absolute host path. File/Directory: the real path (no symbolic links left). Missing: the real
  // path of the parent directory + "/" + the final name in upper case. NulDevice: empty.
  std::string hostPath;
  // File only: the host path of the name itself (its directory's real path + the entry), which
  // differs from hostPath when the name is a symbolic link within the drive. DEL removes this.
  std::string entryPath;
  // The DOS form in upper case, e.g. "C:\BOOT\X.DAT" ("C:\" for a root).
  std::string dosPath;
  // The final name as it stands on the host (upper case for Missing); empty for a root.
  std::string name;
};

// The lexical shape of a DOS path, before anything is looked up on the host.
struct DosPathParts {
  char drive = 0;                       // 'A'-'Z', 0 when the path names no drive
  bool rooted = false;                  // starts at the drive's root ("\X" or "C:\X")
  bool trailingSeparator = false;       // ends in '\' or '/': the last name must be a directory
  std::vector<std::string> components;  // names, "." and ".." as written; empty names dropped
};

// Splits a DOS path (arbitrary bytes, any length, embedded zero bytes allowed) into its parts.
// Fails with "Bad file name" when the final name holds a character DOS does not allow in names,
// "Path not found" when a directory name on the way does, or when the text is empty.
Status parseDosPath(const char* text, size_t length, DosPathParts& parts);

// True when `c` may stand in a DOS file name (separators, drive colon and wildcards excluded).
bool isDosNameCharacter(unsigned char c);

class HostDrives {
 public:
  using DriveMap = std::map<char, std::string>;  // letter (either case) -> host directory

  // Letters outside A-Z and empty directories are ignored. The current drive is C when it is
  // mapped, else the first mapped drive in letter order; every current directory is the root.
  explicit HostDrives(const DriveMap& drives);
  // SYSSWAP_DRIVE_A ... SYSSWAP_DRIVE_Z of the process environment.
  static HostDrives fromEnvironment();
  // The same from an explicit environment block ("NAME=value" strings, null-terminated array).
  static HostDrives fromEnvironment(const char* const* environment);

  bool isMapped(char letter) const;
  // The host directory a drive is mapped to, as given (empty when not mapped).
  std::string hostRoot(char letter) const;

  // 'A'-'Z', or 0 when no drive is mapped at all.
  char currentDrive() const { return current_; }
  // False (and nothing changes) when the drive is not mapped.
  bool setCurrentDrive(char letter);
  // "C:\" or "C:\BOOT\UTIL" (upper case), empty when the drive is not mapped.
  std::string currentDirectory(char letter) const;
  std::string currentDirectory() const { return currentDirectory(current_); }

  // Resolves a DOS path against the drive's current directory. Never has side effects and never
  // yields a host path outside the drive's mapped directory, whatever the input bytes.
  // Failures: "Path not found" (unmapped drive, a missing directory on the way, a name that
  // leads outside the drive, a final name that is a directory when a trailing '\' asks for a
  // directory and it is not), "Bad file name" (characters DOS does not allow in the final name).
  Status resolve(const char* path, size_t length, ResolvedPath& out) const;
  Status resolve(const Text& path, ResolvedPath& out) const {
    return resolve(path.c_str(), path.length(), out);
  }

  // CD: makes the named directory the current directory of its drive (the current drive is not
  // changed). Fails with "Path not found" when it is not an existing directory of a mapped drive.
  Status changeDirectory(const char* path, size_t length);

  // The host directory of the current directory of the current drive, "" when it cannot be
  // resolved (no drive mapped, or the directory has gone).
  std::string currentHostDirectory() const;

 private:
  struct Drive {
    bool mapped = false;
    std::string root;                  // as given
    std::vector<std::string> current;  // host names of the current directory, from the root
  };
  Status resolveParts(const DosPathParts& parts, ResolvedPath& out,
                      std::vector<std::string>* hostNames) const;

  std::array<Drive, 26> drives_;
  char current_ = 0;
};
