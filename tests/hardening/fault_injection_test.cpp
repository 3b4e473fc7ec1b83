// The fault-injecting decorators: which operation fails, and what a failed one leaves behind.
#include "platform/virtual/fault_injection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual/memory_files.h"

namespace {
class CommandList final : public CommandInterpreter {
 public:
  Status runCommand(const Text& line) override {
    lines.emplace_back(line.c_str());
    return Status();
  }
  std::vector<std::string> lines;
};

struct Bench {
  explicit Bench(const FaultPlan& plan) : faults(plan), files(memory, faults, memory), interpreter(inner, faults, memory) {
    memory.put("C:\\A.TXT", "abc");
  }
  // Open, read, command, read, close: which of the five failed, as "ok"/"--".
  std::string runFive() {
    std::string out;
    unsigned got = 0;
    char buffer[2];
    auto note = [&out](const Status& s) { out += s.ok() ? "ok " : "-- "; };
    note(files.openForReading("C:\\A.TXT", 1));
    note(files.read(1, buffer, 2, got));
    note(interpreter.runCommand("CLS"));
    note(files.read(1, buffer, 2, got));
    note(files.closeFile(1));
    return out;
  }
  MemoryFiles memory;
  CommandList inner;
  FaultInjector faults;
  FaultyTextFile files;
  FaultyInterpreter interpreter;
};

TEST(FaultInjection, TheNumberedOperationFailsOnceOrFromThenOn) {
  struct Case {
    unsigned operation;
    bool fromThenOn;
    const char* expected;
  };
  const Case cases[] = {
      {0, false, "ok ok ok ok ok "}, {1, false, "-- -- ok -- ok "},  // no channel after the open
      {2, false, "ok -- ok ok ok "}, {3, false, "ok ok -- ok ok "},
      {5, false, "ok ok ok ok -- "}, {2, true, "ok -- -- -- -- "},
      {6, true, "ok ok ok ok ok "},
  };
  for (const Case& c : cases) {
    FaultPlan plan;
    plan.operation = c.operation;
    plan.fromThenOn = c.fromThenOn;
    Bench bench(plan);
    EXPECT_EQ(bench.runFive(), c.expected) << c.operation << (c.fromThenOn ? "+" : "");
    EXPECT_EQ(bench.faults.operations(), 5u);
  }
}

TEST(FaultInjection, AFailedOperationLeavesWhatItsFailureMeans) {
  FaultPlan plan;
  plan.operation = 1;
  plan.fromThenOn = true;
  plan.error = dos_error::kDiskFull;
  Bench bench(plan);
  const Status opened = bench.files.openForWriting("C:\\NEW.TXT", 1);
  ASSERT_TRUE(opened.failed());
  EXPECT_STREQ(opened.error(), dos_error::kDiskFull);
  EXPECT_EQ(bench.memory.find("C:\\NEW.TXT"), nullptr);  // a failed open creates nothing
  EXPECT_TRUE(bench.interpreter.runCommand("DEL X").failed());
  EXPECT_TRUE(bench.inner.lines.empty());  // a failed command does not run

  FaultPlan closing;
  closing.operation = 3;
  Bench second(closing);
  ASSERT_TRUE(second.files.openForWriting("C:\\NEW.TXT", 1).ok());
  ASSERT_TRUE(second.files.write(1, "xy", 2).ok());
  EXPECT_TRUE(second.files.closeFile(1).failed());
  EXPECT_FALSE(second.memory.isOpen(1));  // the channel is free again all the same
  EXPECT_EQ(second.faults.log(),
            (std::vector<std::string>{"open C:\\NEW.TXT for writing on 1", "write 1", "close 1"}));
  EXPECT_EQ(second.faults.struck(), 1u);
}

// A COPY gone wrong says nothing: the interpreter reports success, the target holds other bytes,
// and only COPY lines are struck, so that a fault from then on leaves other commands alone.
TEST(FaultInjection, ACopyFaultReportsSuccessAndWritesTheWrongBytes) {
  struct Case {
    FaultKind kind;
    const char* target;  // nullptr: B.TXT is not written at all
  };
  const Case cases[] = {
      {FaultKind::CopyCut, "abcd"},
      {FaultKind::CopyNothing, nullptr},
      {FaultKind::CopyWrong, "the first"},  // what the COPY before read
  };
  for (const Case& c : cases) {
    FaultPlan plan;
    plan.operation = 3;
    plan.fromThenOn = true;
    plan.kind = c.kind;
    Bench bench(plan);
    bench.memory.put("C:\\FIRST.TXT", "the first");
    bench.memory.put("C:\\A.TXT", "abcdefgh");
    EXPECT_TRUE(bench.interpreter.runCommand("COPY C:\\FIRST.TXT C:\\X.TXT >NUL").ok());
    EXPECT_TRUE(bench.interpreter.runCommand("CLS").ok());
    EXPECT_TRUE(bench.interpreter.runCommand("COPY C:\\A.TXT C:\\B.TXT >NUL").ok());
    EXPECT_TRUE(bench.interpreter.runCommand("DEL C:\\X.TXT").ok());
    const std::string* written = bench.memory.find("C:\\B.TXT");
    if (c.target) {
      ASSERT_NE(written, nullptr);
      EXPECT_EQ(*written, c.target);
    } else {
      EXPECT_EQ(written, nullptr);
    }
    // The struck COPY never reached the interpreter; the rest did.
    EXPECT_EQ(bench.inner.lines, (std::vector<std::string>{"COPY C:\\FIRST.TXT C:\\X.TXT >NUL", "CLS",
                                                           "DEL C:\\X.TXT"}));
    EXPECT_EQ(bench.faults.struck(), 1u);
  }
}

TEST(FaultInjection, ErrorsAreNamedAsTheProgramNamesThem) {
  EXPECT_STREQ(dosErrorNamed("Disk not ready"), dos_error::kDiskNotReady);
  EXPECT_STREQ(dosErrorNamed("Out of memory"), dos_error::kOutOfMemory);
  EXPECT_EQ(dosErrorNamed("disk not ready"), nullptr);
  EXPECT_EQ(dosErrorNamed(""), nullptr);
}
}  // namespace
