// Implements: the fault-injecting decorators and the operation count they share.
// Relies on platform/status.h for the DOS failure names; reports a runaway run on stderr.
#include "platform/virtual/fault_injection.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::string channelText(const char* what, int channel) {
  return std::string(what) + " " + std::to_string(channel);
}
}  // namespace

const char* dosErrorNamed(const std::string& name) {
  static const char* const kNames[] = {
      dos_error::kFileNotFound,     dos_error::kPathNotFound,        dos_error::kIllegalFunctionCall,
      dos_error::kOutOfMemory,      dos_error::kDiskFull,            dos_error::kInputPastEnd,
      dos_error::kPermissionDenied, dos_error::kDiskWriteProtected,  dos_error::kDeviceIoError,
      dos_error::kTooManyFiles,     dos_error::kBadFileName,         dos_error::kDiskNotReady,
      dos_error::kFileAlreadyOpen,  dos_error::kInvalidDrive,
  };
  for (const char* known : kNames)
    if (name == known) return known;
  return nullptr;
}

FaultInjector::FaultInjector(const FaultPlan& plan, std::ostream* transcript)
    : plan_(plan), transcript_(transcript) {}

Status FaultInjector::next(const std::string& description) {
  log_.push_back(description);
  const unsigned n = operations();
  if (plan_.operationLimit && n > plan_.operationLimit) {
    std::fprintf(stderr, "fault injection: more than %u operations (fault at %u%s), last: %s\n",
                 plan_.operationLimit, plan_.operation, plan_.fromThenOn ? " on" : "",
                 description.c_str());
    std::abort();
  }
  if (plan_.traceOperations && transcript_)
    *transcript_ << "operation " << n << ' ' << description << '\n';
  const bool strikes =
      plan_.operation != 0 && (n == plan_.operation || (plan_.fromThenOn && n > plan_.operation));
  if (!strikes) return Status();
  ++struck_;
  if (transcript_) *transcript_ << "fault " << n << ' ' << description << ": " << plan_.error << '\n';
  return Status::failure(plan_.error);
}

Status FaultyTextFile::openForReading(const Text& path, int channel) {
  const Status s = faults_.next("open " + std::string(path.c_str()) + " for reading on " +
                                std::to_string(channel));
  return s.failed() ? s : inner_.openForReading(path, channel);
}

Status FaultyTextFile::openForWriting(const Text& path, int channel) {
  const Status s = faults_.next("open " + std::string(path.c_str()) + " for writing on " +
                                std::to_string(channel));
  return s.failed() ? s : inner_.openForWriting(path, channel);
}

Status FaultyTextFile::read(int channel, char* buffer, unsigned capacity, unsigned& got) {
  got = 0;
  const Status s = faults_.next(channelText("read", channel));
  return s.failed() ? s : inner_.read(channel, buffer, capacity, got);
}

Status FaultyTextFile::write(int channel, const char* data, unsigned length) {
  const Status s = faults_.next(channelText("write", channel));
  return s.failed() ? s : inner_.write(channel, data, length);
}

Status FaultyTextFile::closeFile(int channel) {
  const Status s = faults_.next(channelText("close", channel));
  const Status closed = inner_.closeFile(channel);
  return s.failed() ? s : closed;
}

Status FaultyTextFile::checkWritable(const Text& path) {
  const Status s = faults_.next("check " + std::string(path.c_str()) + " can be written");
  return s.failed() ? s : inner_.checkWritable(path);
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

Status FaultyInterpreter::runCommand(const Text& line) {
  const Status s = faults_.next("command " + std::string(line.c_str()));
  return s.failed() ? s : inner_.runCommand(line);
}
