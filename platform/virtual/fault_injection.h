// Implements: fault injection for the virtual PC — decorators of TextFile and CommandInterpreter
// that number every operation and make a planned one (once, or from then on) fail with a DOS error.
// Relies on the TextFile and CommandInterpreter interfaces and the failure names of platform/status.h.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/text_file.h"

struct FaultPlan {
  unsigned operation = 0;   // 1-based number of the operation that fails; 0: none fails
  bool fromThenOn = false;  // every later operation fails as well
  const char* error = dos_error::kDeviceIoError;  // one of the dos_error names
  bool traceOperations = false;  // each operation gets an `operation N ...` transcript line
  // More operations than this mean the run has got into a loop: it is stopped with a report on
  // standard error (abort), so that a test fails instead of hanging. 0: no limit.
  unsigned operationLimit = 0;
};

// The dos_error name spelt exactly as `name`, or null when there is none.
const char* dosErrorNamed(const std::string& name);

// Numbers the operations of a run, in the order they are made, and decides which fail.
class FaultInjector {
 public:
  explicit FaultInjector(const FaultPlan& plan = FaultPlan(), std::ostream* transcript = nullptr);
  // Counts one operation: the planned failure for it, or success. A struck operation gets a
  // `fault N DESCRIPTION: ERROR` transcript line.
  Status next(const std::string& description);

  unsigned operations() const { return static_cast<unsigned>(log_.size()); }
  // Operation n is log()[n - 1].
  const std::vector<std::string>& log() const { return log_; }
  // How many operations were made to fail.
  unsigned struck() const { return struck_; }

 private:
  FaultPlan plan_;
  std::ostream* transcript_;
  std::vector<std::string> log_;
  unsigned struck_ = 0;
};

// A failing open or write does nothing; a failing read reads nothing; a failing close still
// closes (the handle is gone, the data may not be) and reports the failure.
class FaultyTextFile final : public TextFile {
 public:
  FaultyTextFile(TextFile& inner, FaultInjector& faults) : inner_(inner), faults_(faults) {}
  Status openForReading(const Text& path, int channel) override;
  Status openForWriting(const Text& path, int channel) override;
  Status read(int channel, char* buffer, unsigned capacity, unsigned& got) override;
  Status write(int channel, const char* data, unsigned length) override;
  Status closeFile(int channel) override;
  Status checkWritable(const Text& path) override;
  Status driveSpace(char drive, DriveSpace& space) override;
  Status removeFile(const Text& path) override;
  Status replaceFile(const Text& from, const Text& to) override;

 private:
  TextFile& inner_;
  FaultInjector& faults_;
};

// A failing command line does not run: the interpreter could not be started.
class FaultyInterpreter final : public CommandInterpreter {
 public:
  FaultyInterpreter(CommandInterpreter& inner, FaultInjector& faults)
      : inner_(inner), faults_(faults) {}
  Status runCommand(const Text& line) override;

 private:
  CommandInterpreter& inner_;
  FaultInjector& faults_;
};
