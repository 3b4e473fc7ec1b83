// The file operations of the host on resolved DOS paths, shared by the TextFile and the command
// interpreter: reading a regular file, writing a file anew beside the old one and putting it in
// place only when whole, deleting and renaming, and host errno values as DOS failure names.
// Relies on platform/host/host_drives.h (descriptors of the drive's directories) and POSIX.
#pragma once

#include <stddef.h>

#include <string>

#include "platform/host/host_drives.h"
#include "platform/host/unique_fd.h"

// The DOS failure name for a host errno. `creating`: ENOENT means a directory on the way is
// missing ("Path not found") rather than the file ("File not found").
Status statusFromErrno(int error, bool creating = false);

// What an operation that needs a file says of a directory, link, FIFO, socket or device.
Status notAFile();

// Opens the regular file `path` names for reading (NUL reads as an empty file). A missing file is
// "File not found"; anything but a regular file is "Permission denied" and is never opened in a
// way that could wait (a FIFO) or act (a device). `fd` is close-on-exec.
Status openForReadingAt(const ResolvedPath& path, UniqueFd& fd);

// Writes all of it, going on after partial writes and interruptions.
Status writeAllBytes(int fd, const char* data, size_t length);
// Reads up to `capacity` bytes, retrying when interrupted; `got` is 0 at the end.
Status readSomeBytes(int fd, char* buffer, size_t capacity, size_t& got);

// A file written anew: the new contents go to a temporary file beside the target (a name no DOS
// path can spell) and replace the target's name in one rename once they are whole and on the
// disk. Until then the old file is untouched; a failure part-way, or an end without commit(),
// leaves it whole and the temporary file removed. A hard link in place of the target loses
// only this name, never the contents it shares. An existing target must be a regular file
// that could be written in place (not read-only: no write permission for anybody counts as
// DOS's read-only attribute, also for root; not immutable); the new file takes its permissions
// and, where the host allows, its owner.
class ReplacingWrite {
 public:
  ReplacingWrite() = default;
  ReplacingWrite(const ReplacingWrite&) = delete;
  ReplacingWrite& operator=(const ReplacingWrite&) = delete;
  ~ReplacingWrite() { abandon(); }

  // Makes the temporary file (for NUL: opens the null device). `keepContents`: the new file
  // starts with the target's bytes, for appending. Failures: "Permission denied" for what is not
  // a regular file or is read-only, else the host's reason (a full disk, a read-only mount).
  Status begin(const ResolvedPath& target, bool keepContents);
  bool active() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }
  // Puts the new file in place of the target; on failure the target is as before.
  Status commit();
  // Drops the new file; the target stays as it was.
  void abandon();

 private:
  UniqueFd directory_;
  std::string name_;  // the target's name in directory_
  std::string temporary_;  // empty for NUL
  UniqueFd fd_;
};

// Removes from `directory` what a killed run's ReplacingWrite left: names of the exact form
// ".sysswap+PID+N" whose process is gone. A live run's, and every other name, stay.
void removeLeftoverTemporaries(int directory);

// Makes an empty file of a name that is not there, by itself (no temporary file that a kill could
// leave): "Permission denied" when the name is taken meanwhile, "Directory full" in a root of
// fixed entries (ResolvedPath::rootEntries) that has none free.
Status makeNewAt(const ResolvedPath& path);

// DEL: removes the regular file's name (a hard link elsewhere keeps the contents). A missing
// file is "File not found"; what is not a regular file, NUL and a read-only file are
// "Permission denied".
Status removeAt(const ResolvedPath& path);

// Renames the regular file `from` to `to` in one step, replacing a regular file of that name
// (refused when it is read-only, as a write would be).
Status renameAt(const ResolvedPath& from, const ResolvedPath& to);
