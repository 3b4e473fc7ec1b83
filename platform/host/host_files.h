// TextFile on the host: the program's two file channels over the DOS drives of HostDrives, and
// the shared host file helpers (errno to DOS failure names, opening a resolved path).
// Relies on platform/text_file.h, platform/host/host_drives.h and POSIX file descriptors.
#pragma once

#include <stddef.h>

#include "platform/host/host_drives.h"
#include "platform/text_file.h"

// The DOS failure name for a host errno. `creating`: ENOENT means a directory on the way is
// missing ("Path not found") rather than the file ("File not found").
Status statusFromErrno(int error, bool creating = false);

// Opens what `path` names for reading: a missing file is "File not found", a directory
// "Permission denied", NUL reads as an empty file. On success `fd` is open (close-on-exec).
Status openResolvedForReading(const ResolvedPath& path, int& fd);
// Creates the file (upper-case name when new) or empties it (`append`: keeps it and writes at its
// end); NUL discards what is written. A directory is "Permission denied".
Status openResolvedForWriting(const ResolvedPath& path, bool append, int& fd);
// Writes all of it, going on after partial writes and interruptions.
Status writeAllBytes(int fd, const char* data, size_t length);
// Reads up to `capacity` bytes, retrying when interrupted; `got` is 0 at the end.
Status readSomeBytes(int fd, char* buffer, size_t capacity, size_t& got);

class HostFiles : public TextFile {
 public:
  explicit HostFiles(HostDrives& drives) : drives_(drives) {}
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;
  ~HostFiles();  // closes what is still open

  // A channel outside 1-2 is "Illegal function call"; an open channel is "File already open".
  Status openForReading(const Text& path, int channel) override;
  Status openForWriting(const Text& path, int channel) override;
  // On a channel that is not open (or is open the other way): "Illegal function call".
  Status read(int channel, char* buffer, unsigned capacity, unsigned& got) override;
  Status write(int channel, const char* data, unsigned length) override;
  Status closeFile(int channel) override;
  Status checkWritable(const Text& path) override;
  Status driveSpace(char drive, DriveSpace& space) override;
  Status removeFile(const Text& path) override;
  Status replaceFile(const Text& from, const Text& to) override;

  bool isOpen(int channel) const;

 private:
  enum class Mode : unsigned char { Closed, Reading, Writing };
  struct Channel {
    int fd = -1;
    Mode mode = Mode::Closed;
  };
  Status open(const Text& path, int channel, Mode mode);
  Channel* channelFor(int channel);

  HostDrives& drives_;
  Channel channels_[kChannelCount];
};
