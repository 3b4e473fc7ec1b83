// DOS drive letters mapped to host directories, with DOS's current drive and per-drive current
// directory, and the resolver that turns a DOS path into a descriptor inside the drive.
// Relies on platform/status.h and POSIX *at calls; host-only code (not part of the DOS core).
#pragma once

#include <stddef.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/host/unique_fd.h"
#include "platform/status.h"
#include "platform/text.h"

struct stat;

// What a resolved path names on the host.
enum class PathKind : unsigned char {
  Missing,    // the directories on the way exist, the final name does not (yet)
  File,       // a regular file
  Directory,  // an existing directory (also the root, or a path with no final name such as "C:")
  NulDevice,  // the DOS device NUL (final name NUL or NUL.ext in an existing directory)
  NotAFile,   // a symbolic link, FIFO, socket or device: nothing DOS has, never opened as a file
};

// A DOS path found on the host. What it names is reached through `directory`, a descriptor
// opened one name at a time from the drive's root without following a symbolic link, so that
// every operation on it stays inside the drive whatever is renamed meanwhile. `kind` says what
// the name was when it was looked up; every operation checks again on the descriptor it opens.
struct ResolvedPath {
  char drive = 0;  // 'A'-'Z'
  PathKind kind = PathKind::Missing;
  // Directory: the directory itself. Missing, File, NotAFile: the directory holding `name`.
  // NulDevice: none. Opened with O_PATH: for lookups, not for reading.
  UniqueFd directory;
  // The final name as it stands on the host (upper case for Missing); empty for a root.
  std::string name;
  // The DOS form in upper case, e.g. "C:\BOOT\X.DAT" ("C:\" for a root).
  std::string dosPath;
  // For a name in a root given a fixed number of entries (a FAT12/16 disk's), that number.
  unsigned rootEntries = 0;

  // The host's facts about the entry named (the directory itself for a Directory), without
  // following a link; false when there is none (NulDevice, or gone).
  bool entryStatus(struct stat& out) const;
};

// The lexical shape of a DOS path, before anything is looked up on the host.
struct DosPathParts {
  char drive = 0;                       // 'A'-'Z', 0 when the path names no drive
  bool rooted = false;                  // starts at the drive's root ("\X" or "C:\X")
  bool trailingSeparator = false;       // ends in '\' or '/': the last name must be a directory
  std::vector<std::string> components;  // names, "." and ".." as written; empty names dropped

  // "C:", "\", "X\", "X\..": a path that can only name a directory (its last name, if any,
  // comes from the current directory or is "." or "..").
  bool namesDirectory() const {
    return trailingSeparator || components.empty() || components.back() == "." ||
           components.back() == "..";
  }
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
  // The drive's root holds at most `entries` names from then on, as a FAT12/16 root does: a new
  // one beyond them is "Directory full". 0: as many as the host's directory takes.
  void limitRootEntries(char letter, unsigned entries);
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
  // names anything outside the drive's mapped directory, whatever the input bytes.
  // Failures: "Path not found" (unmapped drive, a missing directory on the way, a symbolic link
  // or anything else but a directory on the way, a final name that is not a directory when a
  // trailing '\' asks for one), "Bad file name" (characters DOS does not allow in the final name).
  Status resolve(const char* path, size_t length, ResolvedPath& out) const;
  Status resolve(const Text& path, ResolvedPath& out) const {
    return resolve(path.c_str(), path.length(), out);
  }
  // The entry `name` (a name found on the host or a valid DOS name) of a resolved directory.
  Status resolveIn(const ResolvedPath& directory, const std::string& name,
                   ResolvedPath& out) const;

  // CD: makes the named directory the current directory of its drive (the current drive is not
  // changed). Fails with "Path not found" when it is not an existing directory of a mapped drive.
  Status changeDirectory(const char* path, size_t length);

  // A descriptor (O_PATH) of the drive's root directory; "Path not found" when it cannot be
  // opened. The root itself is the user's mapping and may be reached through links.
  Status openRoot(char letter, UniqueFd& out) const;
  // A descriptor (O_PATH) of the current directory of the current drive; fails when no drive is
  // mapped or the directory has gone.
  Status openCurrentDirectory(UniqueFd& out) const;

 private:
  struct Drive {
    bool mapped = false;
    std::string root;                  // as given
    std::vector<std::string> current;  // host names of the current directory, from the root
    unsigned rootEntries = 0;
  };
  Status resolveParts(const DosPathParts& parts, ResolvedPath& out,
                      std::vector<std::string>* hostNames) const;

  std::array<Drive, 26> drives_;
  char current_ = 0;
};
