// Implements: fault injection for the virtual PC — decorators of TextFile and CommandInterpreter
// that number every operation and make a planned one (once, or from then on) fail with a DOS error,
// or make a COPY go wrong the way a real one does: it says nothing and writes the wrong bytes.
// Relies on the TextFile and CommandInterpreter interfaces and the failure names of platform/status.h.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/text_file.h"

enum class FaultKind : uint8_t {
  Fail,         // the operation fails with the plan's error and does nothing
  CopyCut,      // a COPY reports success but writes only the first `cutAt` bytes of its source
  CopyNothing,  // a COPY reports success and writes nothing at all
  CopyWrong,    // a COPY reports success but writes what the COPY before it read
};

struct FaultPlan {
  unsigned operation = 0;   // 1-based number of the operation that fails; 0: none fails
  bool fromThenOn = false;  // every later operation fails as well (a COPY fault: every later COPY)
  FaultKind kind = FaultKind::Fail;
  unsigned cutAt = 4;       // CopyCut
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
  // Counts one operation and tells whether the plan strikes it; only an `eligible` one can be.
  bool strikes(const std::string& description, bool eligible);
  const FaultPlan& plan() const { return plan_; }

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

// A failing command line does not run: the interpreter could not be started. A struck COPY of a
// COPY fault kind runs in its place and writes its target through `files`, a TextFile of its own.
class FaultyInterpreter final : public CommandInterpreter {
 public:
  FaultyInterpreter(CommandInterpreter& inner, FaultInjector& faults, TextFile& files)
      : inner_(inner), faults_(faults), files_(files) {}
  Status runCommand(const Text& line) override;

 private:
  void copyWrongly(const std::string& source, const std::string& target);
  std::string bytesOf(const std::string& path, size_t limit);

  CommandInterpreter& inner_;
  FaultInjector& faults_;
  TextFile& files_;
  std::string lastSource_;  // of the COPY before
};
