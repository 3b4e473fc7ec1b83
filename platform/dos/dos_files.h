// TextFile for DOS: channels 1 and 2 over DOS file handles, raw bytes in and out.
// Relies on INT 21h handle and file functions and on the critical-error handler answering Fail.
#pragma once

#include <stdint.h>

#include "platform/text_file.h"

class DosFiles final : public TextFile {
 public:
  // A channel outside 1-2 is "Illegal function call"; an open channel is "File already open".
  Status openForReading(const Text& path, int channel) override;
  Status openForWriting(const Text& path, int channel) override;
  Status read(int channel, char* buffer, unsigned capacity, unsigned& got) override;
  Status write(int channel, const char* data, unsigned length) override;
  Status closeFile(int channel) override;
  Status checkWritable(const Text& path, bool& made) override;
  Status driveSpace(char drive, DriveSpace& space) override;
  Status removeFile(const Text& path) override;
  Status replaceFile(const Text& from, const Text& to) override;

 private:
  static constexpr uint16_t kClosed = 0xFFFF;
  // The open or create call (AX=3D00h or AH=3Ch, CX=0) for a free channel.
  Status open(const Text& path, int channel, uint16_t function);
  // The handle of an open channel, or kClosed.
  uint16_t handleOf(int channel) const;

  uint16_t handles_[kChannelCount] = {kClosed, kClosed};
};
