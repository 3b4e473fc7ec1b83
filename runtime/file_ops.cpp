// Text file operations of the core over the platform's raw bytes: the line and item reading
// rules, CR LF line ends, and the end of a file's contents at its last byte or a 1Ah.
#include "runtime/runtime.h"

namespace {
constexpr int kEndOfContents = -1;
constexpr char kEofMark = 0x1A;
constexpr const char* kBadFileNumber = "Bad file number";
}  // namespace

// DOS takes a name up to its first 00h byte: a path that holds one would name another file.
void Runtime::checkPath(const Text& path) {
  if (path.contains('\0')) fail(dos_error::kBadFileName);
}

void Runtime::checkChannel(Status status, int channel) {
  const Channel& c = channelFor(channel);
  check(status, c.writing ? FailedStep::Writing : FailedStep::Reading, c.path);
}

Runtime::Channel& Runtime::channelFor(int channel) {
  if (channel < 1 || channel > kChannelCount) fail(kBadFileNumber);
  return channels_[channel - 1];
}

Runtime::Channel& Runtime::openChannelFor(int channel) {
  Channel& c = channelFor(channel);
  if (!c.open) fail(kBadFileNumber);
  return c;
}

void Runtime::openForReading(const Text& path, int channel) { openChannel(path, channel, false); }

void Runtime::openForWriting(const Text& path, int channel) { openChannel(path, channel, true); }

void Runtime::openChannel(const Text& path, int channel, bool writing) {
  step();
  Channel& c = channelFor(channel);
  checkPath(path);
  TextFile& files = platform_.files;
  check(writing ? files.openForWriting(path, channel) : files.openForReading(path, channel),
        writing ? FailedStep::Writing : FailedStep::Reading, path);
  c.open = true;
  c.writing = writing;
  c.path = path;
  c.start = c.end = 0;
  c.exhausted = false;
}

void Runtime::closeFile(int channel) {
  step();
  Channel& c = channelFor(channel);
  if (!c.open) return;
  c.open = false;
  checkChannel(platform_.files.closeFile(channel), channel);
}

int Runtime::peekByte(int channel) {
  Channel& c = openChannelFor(channel);
  if (c.start == c.end && !c.exhausted) {
    unsigned got = 0;
    checkChannel(platform_.files.read(channel, c.buffer, sizeof c.buffer, got), channel);
    c.start = 0;
    c.end = static_cast<uint8_t>(got);
    if (got == 0) c.exhausted = true;
  }
  if (c.start == c.end) return kEndOfContents;
  if (c.buffer[c.start] == kEofMark) {
    c.exhausted = true;
    c.start = c.end;
    return kEndOfContents;
  }
  return static_cast<uint8_t>(c.buffer[c.start]);
}

void Runtime::skipByte(int channel) { ++channelFor(channel).start; }

void Runtime::skipLineEnd(int channel) {
  skipByte(channel);
  if (peekByte(channel) == '\n') skipByte(channel);
}

bool Runtime::atEndOfFile(int channel) {
  step();
  return peekByte(channel) == kEndOfContents;
}

void Runtime::readLine(int channel, Text& line) {
  step();
  line.clear();
  if (peekByte(channel) == kEndOfContents)
    checkChannel(Status::failure(dos_error::kInputPastEnd), channel);
  // A CR ends the line unless it follows a lone LF, which is text; the LF after an ending CR
  // belongs to the line end.
  int previous = 0;
  for (int b; (b = peekByte(channel)) != kEndOfContents; previous = b) {
    if (b == '\r' && previous != '\n') {
      skipLineEnd(channel);
      return;
    }
    skipByte(channel);
    line.append(static_cast<char>(b));
  }
}

void Runtime::readItem(int channel, Text& item) {
  step();
  item.clear();
  int b;
  // Leading blanks are skipped; an LF outside a CR LF is dropped wherever it stands.
  while ((b = peekByte(channel)) == ' ' || b == '\n') skipByte(channel);
  if (b == kEndOfContents) checkChannel(Status::failure(dos_error::kInputPastEnd), channel);
  const bool quoted = b == '"';
  if (quoted) skipByte(channel);
  bool closed = false;
  while ((b = peekByte(channel)) != kEndOfContents) {
    if (b == '\r' || (!quoted && b == ',')) break;
    skipByte(channel);
    if (quoted && b == '"') {
      closed = true;
      break;
    }
    if (b != '\n') item.append(static_cast<char>(b));
  }
  // After a closing quote, whatever stands before the next comma or line end is dropped.
  if (closed)
    while ((b = peekByte(channel)) != kEndOfContents && b != ',' && b != '\r') skipByte(channel);
  if (b == ',') {
    skipByte(channel);
  } else if (b == '\r') {
    skipLineEnd(channel);
  }
  // An unquoted item starts with no blank: only its end is trimmed.
  if (!quoted)
    while (item.last() == ' ') item.truncate(item.length() - 1);
}

void Runtime::readBytes(int channel, char* buffer, unsigned capacity, unsigned& got) {
  step();
  Channel& c = openChannelFor(channel);
  got = 0;
  // What the line reader has buffered comes first.
  while (c.start < c.end && got < capacity) buffer[got++] = c.buffer[c.start++];
  if (got > 0 || capacity == 0) return;
  checkChannel(platform_.files.read(channel, buffer, capacity, got), channel);
}

void Runtime::writeBytes(int channel, const char* data, unsigned length) {
  step();
  checkChannel(platform_.files.write(channel, data, length), channel);
}

void Runtime::checkWritable(const Text& path, bool& made) {
  step();
  made = false;
  checkPath(path);
  check(platform_.files.checkWritable(path, made), FailedStep::Writing, path);
}

void Runtime::driveSpace(char drive, DriveSpace& space) {
  step();
  Text name;
  name.append(drive);
  name.append(':');
  check(platform_.files.driveSpace(drive, space), FailedStep::Reading, name);
}

void Runtime::removeFile(const Text& path) {
  step();
  checkPath(path);
  check(platform_.files.removeFile(path), FailedStep::Deleting, path);
}

void Runtime::replaceFile(const Text& from, const Text& to) {
  step();
  checkPath(from);
  checkPath(to);
  check(platform_.files.replaceFile(from, to), FailedStep::Writing, to);
}

void Runtime::writeLine(int channel, const Text& text) {
  step();
  channelFor(channel);
  checkChannel(platform_.files.write(channel, text.c_str(), text.length()), channel);
  checkChannel(platform_.files.write(channel, "\r\n", 2), channel);
}
