// TextFile on the host: the program's two file channels and its whole-file operations over the
// DOS drives of HostDrives. Relies on platform/text_file.h and platform/host/host_file_ops.h.
#pragma once

#include <sys/types.h>

#include <set>
#include <utility>

#include "platform/host/host_drives.h"
#include "platform/host/host_file_ops.h"
#include "platform/text_file.h"

// Every path is resolved into a descriptor of its directory first and used through it (see
// HostDrives). A file opened for writing is written beside the old one and takes its name when
// the channel is closed (see ReplacingWrite): until then, and for good when a write on the
// channel failed or the channel is never closed, the old file stays whole. A directory, link,
// FIFO, socket or device where a file is expected is "Permission denied". At its end, what is
// open for reading is closed and what is open for writing is dropped. The first time a file of
// a directory is opened, what a killed run left there (removeLeftoverTemporaries) goes, and at
// the first file opened, what it left in every drive's root.
class HostFiles : public TextFile {
 public:
  explicit HostFiles(HostDrives& drives) : drives_(drives) {}
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // A channel outside 1-2 is "Illegal function call"; an open channel is "File already open".
  Status openForReading(const Text& path, int channel) override;
  Status openForWriting(const Text& path, int channel) override;
  // On a channel that is not open (or is open the other way): "Illegal function call".
  Status read(int channel, char* buffer, unsigned capacity, unsigned& got) override;
  Status write(int channel, const char* data, unsigned length) override;
  // For writing: the new contents take the file's name, unless a write failed (the failure was
  // reported then; the old file stays and closing succeeds).
  Status closeFile(int channel) override;
  // Does what opening for writing does and drops the new file at once: nothing changes. For a
  // name that is not there it makes the stand-in (text_file.h) as a write would make a file.
  Status checkWritable(const Text& path, bool& made) override;
  Status driveSpace(char drive, DriveSpace& space) override;
  Status removeFile(const Text& path) override;
  Status replaceFile(const Text& from, const Text& to) override;

  bool isOpen(int channel) const;

 private:
  enum class Mode : unsigned char { Closed, Reading, Writing };
  struct Channel {
    Mode mode = Mode::Closed;
    UniqueFd reading;
    ReplacingWrite writing;
    bool writeFailed = false;
  };
  Status open(const Text& path, int channel, Mode mode);
  Channel* channelFor(int channel);
  // Removes what a killed run left in the directory, once for each directory.
  void sweep(int directory);

  HostDrives& drives_;
  Channel channels_[kChannelCount];
  std::set<std::pair<dev_t, ino_t>> swept_;  // the directories cleared of leftovers
};
