// Interface: DOS files on the two channels the program uses, read and written as raw bytes, and
// the few whole-file operations a safe switch and a safe save need.
// Relies on platform/status.h and platform/text.h; line and item rules are the core's.
#pragma once

#include "platform/status.h"
#include "platform/text.h"

// Channel 1 holds the settings file, the menu file and the journal; channel 2 the Stacker
// report; a copy or a comparison of two whole files takes both.
constexpr int kFirstChannel = 1;
constexpr int kSecondChannel = 2;
constexpr int kChannelCount = 2;

// What a drive has room for: the free bytes, and the unit each file's size is rounded up to.
struct DriveSpace {
  uint32_t freeBytes = 0;
  uint32_t clusterBytes = 1;
  // The letter DOS knows the drive's disk unit by at the moment, when that is another one (the
  // one floppy drive of a PC is A: and B:): using this letter would make DOS ask at the console
  // for its diskette, so the room is not looked at. 0 for a drive that goes by its own letter.
  char sameAs = 0;
};

class TextFile {
 public:
  virtual Status openForReading(const Text& path, int channel) = 0;
  // Creates the file, or empties an existing one. A platform may give the file its new contents
  // only when the channel is closed whole, so that a failure part-way leaves the old file.
  virtual Status openForWriting(const Text& path, int channel) = 0;
  // Up to `capacity` bytes; `got` is 0 at the end of the file.
  virtual Status read(int channel, char* buffer, unsigned capacity, unsigned& got) = 0;
  virtual Status write(int channel, const char* data, unsigned length) = 0;
  // Closing a channel that is not open does nothing.
  virtual Status closeFile(int channel) = 0;

  // Proves that the file could be written: an existing file is opened for writing without being
  // cut and closed again, and a scratch file is made beside it and deleted (so a read-only file,
  // a full or write-protected disk or a missing directory fails here). For a file that is not
  // there its stand-in, the path with '$' for its last character, is made empty and kept, and
  // `made` set: the caller deletes it once every new file of a switch had its entry at once
  // (so that a directory without a free entry fails too, "Directory full"). A stand-in that is
  // there already (a power cut's, or a file of the user's) holds an entry and is left alone.
  virtual Status checkWritable(const Text& path, bool& made) = 0;
  // The room on a drive (letter A-Z); a drive that is not there is "Invalid drive specification".
  virtual Status driveSpace(char drive, DriveSpace& space) = 0;
  // Deletes the file.
  virtual Status removeFile(const Text& path) = 0;
  // Gives the file `from` the name `to`, replacing a file of that name; both in one directory.
  virtual Status replaceFile(const Text& from, const Text& to) = 0;

 protected:
  ~TextFile() = default;
};
