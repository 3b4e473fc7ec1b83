// Implements: fault injection for the virtual PC — decorators of TextFile and CommandInterpreter
// that number every operation and make a planned one (once, or from then on) fail with a DOS error,
// or make a COPY go wrong the way a real one does: it says nothing and writes the wrong bytes; and
// a power cut, which ends the process dead at a planned operation.
// Relies on the TextFile and CommandInterpreter interfaces and the failure names of platform/status.h.
#pragma once

#include <functional>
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
  // The power fails as operation N is begun (0: never), besides any fault above: the process
  // ends at once with kPowerCutStatus, no handler runs and nothing is closed by the program. A
  // COPY cut so leaves half of its source's bytes in its target, and a file the program was
  // writing holds half of what it had written (DOS had not flushed the rest); a file closed, or
  // deleted, before stays so.
  unsigned powerCut = 0;
};

// The exit status of a process ended by a power cut.
constexpr int kPowerCutStatus = 86;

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
  // Whether the power fails at the next operation.
  bool powerFailsNext() const { return plan_.powerCut == operations() + 1; }
  // Runs at the power cut, before the process ends: what it leaves of the files being written.
  void onPowerCut(std::function<void()> leave) { powerCutHooks_.push_back(std::move(leave)); }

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
  std::vector<std::function<void()>> powerCutHooks_;
};

// A failing open or write does nothing; a failing read reads nothing; a failing close still
// closes (the handle is gone, the data may not be) and reports the failure.
// At a power cut, what a channel open for writing has written goes half into its file, through
// `cutFiles`, a TextFile of its own.
class FaultyTextFile final : public TextFile {
 public:
  FaultyTextFile(TextFile& inner, FaultInjector& faults, TextFile& cutFiles);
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
  void leaveHalfWritten();

  TextFile& inner_;
  FaultInjector& faults_;
  TextFile& cutFiles_;
  std::string writingTo_[kChannelCount];  // the path of each channel open for writing
  std::string written_[kChannelCount];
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
  void writeTarget(const std::string& target, const std::string& bytes);
  std::string bytesOf(const std::string& path, size_t limit);

  CommandInterpreter& inner_;
  FaultInjector& faults_;
  TextFile& files_;
  std::string lastSource_;  // of the COPY before
};
