// Interface: DOS files on the two channels the program uses, read and written as raw bytes.
// Relies on platform/status.h and platform/text.h; line and item rules are the core's.
#pragma once

#include "platform/status.h"
#include "platform/text.h"

constexpr int kChannelCount = 2;  // channels 1 and 2

class TextFile {
 public:
  virtual Status openForReading(const Text& path, int channel) = 0;
  // Creates the file, or empties an existing one.
  virtual Status openForWriting(const Text& path, int channel) = 0;
  // Up to `capacity` bytes; `got` is 0 at the end of the file.
  virtual Status read(int channel, char* buffer, unsigned capacity, unsigned& got) = 0;
  virtual Status write(int channel, const char* data, unsigned length) = 0;
  // Closing a channel that is not open does nothing.
  virtual Status closeFile(int channel) = 0;

 protected:
  ~TextFile() = default;
};
