// Implements: the fault-injecting decorators and the operation count they share.
// Relies on platform/status.h for the DOS failure names; reports a runaway run on stderr.
#include "platform/virtual/fault_injection.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
std::string channelText(const char* what, int channel) {
  return std::string(what) + " " + std::to_string(channel);
}
}  // namespace

// The match is exact, case included. The result is the table's own pointer, not one into `name`,
// so it stays valid after the argument is gone; an unknown name gives null.
const char* dosErrorNamed(const std::string& name) {
  static const char* const kNames[] = {
      dos_error::kFileNotFound,     dos_error::kPathNotFound,        dos_error::kIllegalFunctionCall,
      dos_error::kOutOfMemory,      dos_error::kDiskFull,            dos_error::kInputPastEnd,
      dos_error::kPermissionDenied, dos_error::kDiskWriteProtected,  dos_error::kDeviceIoError,
      dos_error::kTooManyFiles,     dos_error::kBadFileName,         dos_error::kDiskNotReady,
      dos_error::kFileAlreadyOpen,  dos_error::kInvalidDrive,        dos_error::kDirectoryFull,
  };
  for (const char* known : kNames)
    if (name == known) return known;
  return nullptr;
}

FaultInjector::FaultInjector(const FaultPlan& plan, std::ostream* transcript)
    : plan_(plan), transcript_(transcript) {}

// Under the COPY kinds an operation that comes through here is counted and logged but passes
// unharmed, since it is not eligible.
Status FaultInjector::next(const std::string& description) {
  return strikes(description, plan_.kind == FaultKind::Fail) ? Status::failure(plan_.error)
                                                              : Status();
}

bool FaultInjector::strikes(const std::string& description, bool eligible) {
  log_.push_back(description);
  const unsigned n = operations();
  // A limit of 0 means none. With a limit of 100 the 101st operation aborts, which ends a run that
  // keeps retrying against a lasting fault.
  if (plan_.operationLimit && n > plan_.operationLimit) {
    std::fprintf(stderr, "fault injection: more than %u operations (fault at %u%s), last: %s\n",
                 plan_.operationLimit, plan_.operation, plan_.fromThenOn ? " on" : "",
                 description.c_str());
    std::abort();
  }
  if (plan_.traceOperations && transcript_)
    *transcript_ << "operation " << n << ' ' << description << '\n';
  // The decorators ask here before they call the inner object, so operation n itself is not
  // carried out. _exit skips destructors and exit handlers, so nothing tidies up the files the
  // hooks leave.
  if (n == plan_.powerCut) {
    for (const auto& leave : powerCutHooks_) leave();
    _exit(kPowerCutStatus);
  }
  // Operation 0 means no fault. With operation 5, the fifth is struck, and from then on the sixth
  // and later ones too if the plan says so. If the fifth is not eligible and the plan names it
  // alone, nothing is struck.
  const bool struck = eligible && plan_.operation != 0 &&
                     (n == plan_.operation || (plan_.fromThenOn && n > plan_.operation));
  if (!struck) return false;
  ++struck_;
  if (transcript_) {
    *transcript_ << "fault " << n << ' ' << description << ": ";
    switch (plan_.kind) {
      case FaultKind::Fail: *transcript_ << plan_.error; break;
      case FaultKind::CopyCut: *transcript_ << "writes only " << plan_.cutAt << " bytes"; break;
      case FaultKind::CopyNothing: *transcript_ << "writes nothing"; break;
      case FaultKind::CopyWrong: *transcript_ << "writes another file's bytes"; break;
    }
    *transcript_ << '\n';
  }
  return true;
}

FaultyTextFile::FaultyTextFile(TextFile& inner, FaultInjector& faults, TextFile& cutFiles)
    : inner_(inner), faults_(faults), cutFiles_(cutFiles) {
  // The hook keeps `this`, so this object must live as long as the injector can still cut the
  // power.
  faults_.onPowerCut([this] { leaveHalfWritten(); });
}

// Each file still open for writing is made again with the first half of the bytes accepted so far:
// 7 bytes leave 3. The work goes through cutFiles_, not this object's own methods, which would
// count it as further operations. Both files use the first channel in turn, so each is closed
// before the next is opened.
void FaultyTextFile::leaveHalfWritten() {
  for (int c = 0; c < kChannelCount; ++c) {
    if (writingTo_[c].empty()) continue;
    if (cutFiles_.openForWriting(writingTo_[c].c_str(), kFirstChannel).failed()) continue;
    const std::string& written = written_[c];
    cutFiles_.write(kFirstChannel, written.data(), static_cast<unsigned>(written.size() / 2));
    cutFiles_.closeFile(kFirstChannel);
  }
}

Status FaultyTextFile::openForReading(const Text& path, int channel) {
  const Status s = faults_.next("open " + std::string(path.c_str()) + " for reading on " +
                                std::to_string(channel));
  return s.failed() ? s : inner_.openForReading(path, channel);
}

Status FaultyTextFile::openForWriting(const Text& path, int channel) {
  const Status s = faults_.next("open " + std::string(path.c_str()) + " for writing on " +
                                std::to_string(channel));
  const Status opened = s.failed() ? s : inner_.openForWriting(path, channel);
  // A failed open leaves the record alone. The range check guards the two slots: channel 1 uses
  // slot 0, channel 2 slot 1.
  if (opened.ok() && channel >= 1 && channel <= kChannelCount) {
    writingTo_[channel - 1] = path.c_str();
    written_[channel - 1].clear();
  }
  return opened;
}

Status FaultyTextFile::read(int channel, char* buffer, unsigned capacity, unsigned& got) {
  // Set first, so that a struck read does not leave an old count with the caller.
  got = 0;
  const Status s = faults_.next(channelText("read", channel));
  return s.failed() ? s : inner_.read(channel, buffer, capacity, got);
}

Status FaultyTextFile::write(int channel, const char* data, unsigned length) {
  const Status s = faults_.next(channelText("write", channel));
  const Status wrote = s.failed() ? s : inner_.write(channel, data, length);
  // Bytes count as written once the inner file has taken them; leaveHalfWritten halves this
  // record.
  if (wrote.ok() && channel >= 1 && channel <= kChannelCount)
    written_[channel - 1].append(data, length);
  return wrote;
}

Status FaultyTextFile::closeFile(int channel) {
  // Asked before the record is cleared: a power cut at the close itself still finds the file
  // listed and leaves it half written.
  const Status s = faults_.next(channelText("close", channel));
  if (channel >= 1 && channel <= kChannelCount) writingTo_[channel - 1].clear();
  // The inner file is closed even when the fault strikes, so the channel does not stay taken; the
  // caller then gets the injected error in place of the inner result.
  const Status closed = inner_.closeFile(channel);
  return s.failed() ? s : closed;
}

Status FaultyTextFile::checkWritable(const Text& path, bool& made) {
  made = false;
  const Status s = faults_.next("check " + std::string(path.c_str()) + " can be written");
  return s.failed() ? s : inner_.checkWritable(path, made);
}

Status FaultyTextFile::driveSpace(char drive, DriveSpace& space) {
  const Status s = faults_.next(std::string("free space of ") + drive + ":");
  return s.failed() ? s : inner_.driveSpace(drive, space);
}

Status FaultyTextFile::removeFile(const Text& path) {
  const Status s = faults_.next("delete " + std::string(path.c_str()));
  return s.failed() ? s : inner_.removeFile(path);
}

Status FaultyTextFile::replaceFile(const Text& from, const Text& to) {
  const Status s =
      faults_.next("rename " + std::string(from.c_str()) + " to " + std::string(to.c_str()));
  return s.failed() ? s : inner_.replaceFile(from, to);
}

namespace {
// The blank-separated word `n` (0-based) of a command line.
std::string word(const std::string& line, int n) {
  // Each step moves just past the next blank, so two blanks in a row enclose an empty word. In
  // "COPY A B", word 1 starts at 5 and ends before the blank at 6; word 2 starts at 7 and runs to
  // the end.
  size_t start = 0;
  for (; n > 0 && start != std::string::npos; --n) {
    start = line.find(' ', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return std::string();
  return line.substr(start, line.find(' ', start) - start);
}
}  // namespace

Status FaultyInterpreter::runCommand(const Text& line) {
  const std::string text(line.c_str());
  // rfind from position 0 can match nowhere but at the start, so this is a prefix test,
  // case-sensitive and with the blank.
  const bool copy = text.rfind("COPY ", 0) == 0;
  const FaultKind kind = faults_.plan().kind;
  const std::string source = copy ? word(text, 1) : std::string();
  // A COPY the power cuts part-way has written half of its source.
  if (copy && faults_.powerFailsNext()) {
    // This has to come before strikes, which does not return when the power is cut. An odd size
    // rounds down: 9 bytes leave 4.
    std::string half = bytesOf(source, std::string::npos);
    half.resize(half.size() / 2);
    writeTarget(word(text, 2), half);
  }
  // A Fail plan can strike any command; the other kinds change what a copy writes, so they need a
  // COPY.
  const bool struck = faults_.strikes("command " + text, kind == FaultKind::Fail || copy);
  if (!struck) {
    if (copy) lastSource_ = source;
    return inner_.runCommand(line);
  }
  if (kind == FaultKind::Fail) return Status::failure(faults_.plan().error);
  copyWrongly(source, word(text, 2));
  // Set after copyWrongly, which needs the source of the COPY before this one.
  lastSource_ = source;
  // A spoiled copy reports success, so the caller learns of it only by looking at the target.
  return Status();
}

// Chunks of 256 may overshoot the limit: for 300 bytes it reads up to 512 and trims. A file that
// cannot be opened gives no bytes, and npos means the whole file.
std::string FaultyInterpreter::bytesOf(const std::string& path, size_t limit) {
  std::string bytes;
  if (files_.openForReading(path.c_str(), kFirstChannel).failed()) return bytes;
  char chunk[256];
  unsigned got = 0;
  while (bytes.size() < limit && files_.read(kFirstChannel, chunk, sizeof chunk, got).ok() &&
         got > 0)
    bytes.append(chunk, got);
  files_.closeFile(kFirstChannel);
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

void FaultyInterpreter::copyWrongly(const std::string& source, const std::string& target) {
  const FaultKind kind = faults_.plan().kind;
  // The target is not even opened, so an existing one keeps its old contents.
  if (kind == FaultKind::CopyNothing) return;
  // The first COPY of a run has no earlier source to take bytes from, so a fixed line stands in.
  writeTarget(target, kind == FaultKind::CopyCut ? bytesOf(source, faults_.plan().cutAt)
                     : lastSource_.empty()      ? std::string("REM not the file asked for\r\n")
                                                : bytesOf(lastSource_, std::string::npos));
}

// Uses the first channel, as bytesOf does; bytesOf has closed it by the time this opens the
// target. Failures are not passed on, as the function returns nothing.
void FaultyInterpreter::writeTarget(const std::string& target, const std::string& bytes) {
  if (files_.openForWriting(target.c_str(), kFirstChannel).failed()) return;
  files_.write(kFirstChannel, bytes.data(), static_cast<unsigned>(bytes.size()));
  files_.closeFile(kFirstChannel);
}
