// Implements: TextFile over files held in memory, for runs that must not touch a disk (fuzzing).
// Relies on platform/text_file.h; names are matched whole with letter case ignored (no directories).
#pragma once

#include <map>
#include <string>

#include "platform/text_file.h"

class MemoryFiles final : public TextFile {
 public:
  // Creates or replaces a file.
  void put(const std::string& name, std::string bytes);
  // The file's bytes, null when there is no such file.
  const std::string* find(const std::string& name) const;
  bool isOpen(int channel) const;
  // At most `bytes` per read, as a pipe or a slow device may give them; 0: as many as asked.
  void setReadChunk(unsigned bytes) { chunk_ = bytes; }

  // Failures as the host files give them: a missing file is "File not found", a channel outside
  // 1-2 "Illegal function call", an open channel "File already open".
  Status openForReading(const Text& path, int channel) override;
  Status openForWriting(const Text& path, int channel) override;
  Status read(int channel, char* buffer, unsigned capacity, unsigned& got) override;
  Status write(int channel, const char* data, unsigned length) override;
  Status closeFile(int channel) override;
  // Every file can be written (one not there gets its stand-in) and the room is unlimited:
  // memory has no disk to fill.
  Status checkWritable(const Text& path, bool& made) override;
  Status driveSpace(char drive, DriveSpace& space) override;
  Status removeFile(const Text& path) override;
  Status replaceFile(const Text& from, const Text& to) override;

 private:
  enum class Mode : unsigned char { Closed, Reading, Writing };
  struct Channel {
    Mode mode = Mode::Closed;
    std::string* file = nullptr;
    size_t position = 0;
  };
  Channel* channelFor(int channel);
  Status open(const Text& path, int channel, Mode mode);

  std::map<std::string, std::string> files_;  // by upper-case name
  Channel channels_[kChannelCount];
  unsigned chunk_ = 0;
};
