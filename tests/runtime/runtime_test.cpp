// The runtime layer: trap service at step boundaries, the error trap in force, transfers.
#include "runtime/runtime.h"
#include "runtime/text_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual/key_names.h"
#include "platform/virtual/memory_files.h"
#include "support/core_fixture.h"

namespace {
// What the actions and handlers of a test did, in order.
std::string journal;
// The functions given to core.run and the key actions capture nothing, so they reach the virtual
// console through this pointer. SetUp points it at the test's own core; a test that builds another
// CoreFixture must set it again before running that one, or its presses go to the wrong console.
CoreFixture* fixture = nullptr;

// The state byte carries the shift and lock bits held with the key. An unknown name marks the test
// as failed but still returns a key, because a function with a return value cannot use the ASSERT
// forms.
RawKey named(const char* name, uint8_t state = 0) {
  RawKey key;
  EXPECT_TRUE(rawKeyForName(name, state, key)) << name;
  return key;
}

class RuntimeTest : public ::testing::Test {
 protected:
  // The journal is global and outlives a test, so what an earlier test wrote has to go before this
  // one compares it.
  void SetUp() override {
    journal.clear();
    fixture = &core;
  }
  CoreFixture core;
};

void armF1F2(Program& p, Action f1, Action f2) {
  p.rt.armKeyTrap(TrapKey::F1, f1, false);
  p.rt.armKeyTrap(TrapKey::F2, f2, false);
}

// ---- Key matching ----

struct MatchCase {
  const char* key;
  uint8_t state;
  TrapKey trap;
  bool matches;
};

// The state is a sum of bits: 0x60 is Num Lock 0x20 plus Caps Lock 0x40. Function and keypad keys
// match their traps under the states tried here, while a cursor key is refused as soon as right
// Shift, Ctrl, Num Lock or Caps Lock is set.
TEST(KeyMatching, PressesMatchTheirTrapByTheRulesOfEachKind) {
  const MatchCase cases[] = {
      {"F1", 0x00, TrapKey::F1, true},
      {"F1", 0x02, TrapKey::F1, true},            // Shift+F1 acts as F1
      {"F1", 0x04, TrapKey::F1, true},            // Ctrl+F1
      {"F2", 0x08, TrapKey::F2, true},            // Alt+F2
      {"F3", 0x60, TrapKey::F3, true},            // with Num Lock and Caps Lock on
      {"F4", 0x00, TrapKey::F3, false},
      {"KPUP", 0x20, TrapKey::KeypadUp, true},    // keypad Up with Num Lock on (gives '8')
      {"KPDOWN", 0x00, TrapKey::KeypadDown, true},
      {"KPUP", 0x00, TrapKey::CursorUp, false},   // the keypad never counts as the cursor block
      {"UP", 0x00, TrapKey::CursorUp, true},
      {"UP", 0x00, TrapKey::KeypadUp, false},     // the prefix keeps it off the keypad trap
      {"UP", 0x40, TrapKey::CursorUp, false},     // Caps Lock on
      {"DOWN", 0x20, TrapKey::CursorDown, false}, // Num Lock on
      {"DOWN", 0x01, TrapKey::CursorDown, false}, // right Shift held
      {"UP", 0x04, TrapKey::CursorUp, false},     // Ctrl held
      {"UP", 0x10, TrapKey::CursorUp, true},      // Scroll Lock does not count
      {"DOWN", 0x80, TrapKey::CursorDown, true},  // nor Insert
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(keyMatchesTrap(named(c.key, c.state), c.trap), c.matches)
        << c.key << " state " << int(c.state) << " trap " << int(c.trap);
}

// ---- Trap service ----

void f2Action(Program&) { journal += "F2;"; }

void f1PressesF1AndF2(Program& p) {
  journal += "F1(";
  // The first F1( fills positions 0 to 2, so a hit from position 3 on means a second run. Without
  // this check the action would press F1 again in every run and the test would not end.
  if (journal.find("F1(", 3) == std::string::npos) {  // only during the first run of the action
    fixture->console.press(named("F1"));
    fixture->console.press(named("F2"));
  }
  p.rt.step();  // F2 is served inside; the second F1 must wait for this action's end
  journal += ")";
}

// The single outer step runs the action, whose inner step serves F2 but keeps the second F1 back.
// That press is served once the first run has closed its bracket, which gives F1(F2;) and then
// F1().
TEST_F(RuntimeTest, SameKeyWaitsForItsActionOtherKeysInterruptIt) {
  core.run([](Program& p) {
    armF1F2(p, f1PressesF1AndF2, f2Action);
    fixture->console.press(named("F1"));
    p.rt.step();
  });
  EXPECT_EQ(journal, "F1(F2;)F1()");
}

// F2 is pressed after a, yet its action is journaled before a: the first read serves the waiting
// traps before it hands over a key. The third read finds nothing left and gives an empty key.
TEST_F(RuntimeTest, TrappedKeysNeverReachTheKeyReadOthersDo) {
  core.run([](Program& p) {
    armF1F2(p, [](Program&) { journal += "F1;"; }, f2Action);
    for (const char* k : {"F1", "a", "F2", "ESC"}) fixture->console.press(named(k));
    KeyValue key;
    for (int i = 0; i < 3; ++i) {
      p.rt.readKeyNoWait(key);
      journal += key.empty() ? std::string("<none>") : key == "\x1B" ? std::string("<esc>") : key.c_str();
      journal += ";";
    }
  });
  EXPECT_EQ(journal, "F1;F2;a;<esc>;<none>;");
}

TEST_F(RuntimeTest, TrapPressesDuringLineInputWaitForEnter) {
  core.run([](Program& p) {
    armF1F2(p, [](Program&) { journal += "F1;"; }, f2Action);
    // Typed while the line input waits.
    fixture->console.setIdleHandler([](Wait kind) {
      // The blank put into the journal makes this condition false from then on, so the keys are
      // typed once however often the line input waits. It is also why the expected journal starts
      // with a blank.
      if (kind == Wait::Line && journal.empty()) {
        journal += " ";
        for (const char* k : {"a", "F1", "b", "ENTER"}) fixture->console.press(named(k));
      }
      return true;
    });
    Text answer;
    p.rt.askLine("Q", answer);
    journal += std::string("answer ") + answer.c_str() + ";";
    // F1 was typed between a and b. It neither enters the answer nor runs during the input, but
    // stays pending until this step serves it.
    p.rt.step();
  });
  EXPECT_EQ(journal, " answer ab;F1;");
  EXPECT_EQ(core.console.rowText(1).substr(0, 5), "Q? ab");
}

// Backspace blanks the echoed character before the cursor, also when it stands at the end of
// the row above (the typing wrapped) or in the last column (the cursor waits to wrap).
TEST_F(RuntimeTest, BackspaceBlanksTheEchoedCharacterAlsoAcrossTheRowEnd) {
  struct Case {
    int column;  // where the prompt "Q" starts, on row 1
    std::vector<const char*> keys;
    const char* row1;  // row 1 from `column`
    const char* row2;  // the start of row 2
    const char* answer;
  };
  // The function given to core.run captures nothing, so the case reaches it through a static
  // pointer.
  static const Case* current = nullptr;
  // The prompt shows as "Q? " and takes three columns. From column 76 the letter a lands in column
  // 79 and b in 80; from column 77 a lands in column 80 and b in column 1 of row 2.
  const Case cases[] = {
      {1, {"a", "b", "BACKSPACE", "c", "ENTER"}, "Q? ac ", "  ", "ac"},
      {1, {"BACKSPACE", "a", "ENTER"}, "Q? a ", "  ", "a"},
      // b in column 80: the cursor waits to wrap, and the blank goes where b was.
      {76, {"a", "b", "BACKSPACE", "c", "ENTER"}, "Q? ac", "  ", "ac"},
      // b wrapped to row 2: the second Backspace reaches a in column 80 of row 1.
      {77, {"a", "b", "BACKSPACE", "BACKSPACE", "c", "ENTER"}, "Q? c", "  ", "c"},
      {77, {"a", "b", "BACKSPACE", "d", "ENTER"}, "Q? a", "d ", "ad"},
  };
  for (const Case& c : cases) {
    current = &c;
    journal.clear();
    core.run([](Program& p) {
      // The cases share one console, so the rows of the case before must be cleared for the
      // comparisons below.
      p.rt.clearScreen();
      p.rt.placeCursor(1, current->column);
      for (const char* k : current->keys) fixture->console.press(named(k));
      Text answer;
      p.rt.askLine("Q", answer);
      journal = answer.c_str();
    });
    EXPECT_EQ(journal, c.answer) << c.column;
    EXPECT_EQ(core.console.rowText(1).substr(c.column - 1, std::string(c.row1).size()), c.row1)
        << c.column << " " << c.answer;
    EXPECT_EQ(core.console.rowText(2).substr(0, 2), c.row2) << c.column << " " << c.answer;
  }
}

TEST_F(RuntimeTest, APendingTrapOrAKeyEndsAPauseAndTheKeyIsReadNext) {
  core.run([](Program& p) {
    armF1F2(p, [](Program&) { journal += "F1;"; }, f2Action);
    // The console's clock counts milliseconds while pause takes seconds, so a pause(3) that is cut
    // short leaves the difference under 3000. The last pause has no key or trap waiting and runs
    // its full second.
    const uint32_t start = fixture->console.clockMs();
    fixture->console.press(named("F1"));
    p.rt.pause(3);
    journal += fixture->console.clockMs() - start < 3000 ? "early;" : "full;";
    fixture->console.press(named("x"));
    p.rt.pause(3);
    KeyValue key;
    p.rt.readKeyNoWait(key);
    journal += std::string(key.c_str()) + ";";
    p.rt.pause(1);
    journal += fixture->console.clockMs() - start >= 1000 ? "ran out;" : "short;";
  });
  EXPECT_EQ(journal, "F1;early;x;ran out;");
}

// ---- Error traps ----

void recordFirstRun(Program&) { journal += "dialog;"; }
void recordStacker(Program&) { journal += "stacker;"; }
void recordTrap01(Program& p) {
  journal += "trap01;";
  p.rt.endProgram();
}
void recordTrap02(Program& p) {
  journal += "trap02;";
  p.rt.endProgram();
}

// Setting a handler does not put its trap in force; that takes armErrorTrap. The last argument
// says whether the failed step is run again after the handler returns, which here holds for
// FirstRun alone.
void installRecorders(Program& p) {
  p.rt.setErrorHandler(ErrorTrap::FirstRun, recordFirstRun, true);
  p.rt.setErrorHandler(ErrorTrap::Stacker, recordStacker, false);
  p.rt.setErrorHandler(ErrorTrap::Trap01, recordTrap01, false);
  p.rt.setErrorHandler(ErrorTrap::Trap02, recordTrap02, false);
}

// The order of arming decides, not the order in which the handlers were set: Trap02 is set last,
// yet arming Trap02 and then Trap01 sends the failure to Trap01.
TEST_F(RuntimeTest, TheTrapArmedLastMeetsTheFailure) {
  struct Case {
    std::vector<ErrorTrap> armed;
    const char* handled;
  };
  const Case cases[] = {
      {{ErrorTrap::FirstRun, ErrorTrap::Trap01}, "trap01;"},
      {{ErrorTrap::Trap01, ErrorTrap::Trap02}, "trap02;"},
      {{ErrorTrap::Trap02, ErrorTrap::Trap01}, "trap01;"},
      {{ErrorTrap::FirstRun, ErrorTrap::Trap01, ErrorTrap::Stacker, ErrorTrap::Trap02}, "trap02;"},
  };
  static const Case* current;
  for (const Case& c : cases) {
    // A fresh fixture starts with no trap armed, so what one case armed cannot decide the next.
    CoreFixture fresh;
    fixture = &fresh;
    journal.clear();
    current = &c;
    fresh.run([](Program& p) {
      installRecorders(p);
      for (ErrorTrap t : current->armed) p.rt.armErrorTrap(t);
      p.rt.guarded("x", [&] { p.rt.fail(dos_error::kFileNotFound); });
    });
    EXPECT_EQ(journal, c.handled);
  }
}

// The first try fails with File not found and the second with Path not found. As the error
// differs, the dialog comes up again instead of the run ending; the third try succeeds and control
// goes on after guarded.
TEST_F(RuntimeTest, TheFirstRunTrapRunsTheFailedStepAgainAfterItsDialog) {
  core.run([](Program& p) {
    installRecorders(p);
    p.rt.armErrorTrap(ErrorTrap::FirstRun);
    static int attempts;
    attempts = 0;
    p.rt.guarded("x", [&] {
      journal += "try;";
      if (++attempts == 1) p.rt.fail(dos_error::kFileNotFound);
      if (attempts == 2) p.rt.fail(dos_error::kPathNotFound);  // another failure: dialog again
    });
    journal += "done;";
  });
  EXPECT_EQ(journal, "try;dialog;try;dialog;try;done;");
}

// A step that keeps failing in the same way would alternate with the dialog for ever. The second
// equal failure therefore ends the run, with a message that holds the error text and the name
// given to guarded.
TEST_F(RuntimeTest, TheSameFailureAfterTheDialogEndsWithWhatToFix) {
  const Outcome outcome = core.run([](Program& p) {
    installRecorders(p);
    p.rt.armErrorTrap(ErrorTrap::FirstRun);
    p.rt.guarded("the settings file", [&] {
      journal += "try;";
      p.rt.fail(dos_error::kFileNotFound);
    });
    journal += "not reached;";
  });
  EXPECT_EQ(journal, "try;dialog;try;");
  EXPECT_EQ(outcome.kind, Outcome::Kind::Exit);
  EXPECT_NE(std::string(outcome.message.c_str()).find("File not found"), std::string::npos);
  EXPECT_NE(std::string(outcome.message.c_str()).find("the settings file"), std::string::npos);
  EXPECT_EQ(core.console.rowText(1).substr(0, 16), "SysSWAP! ended: ");
}

// In the first run handlers are set but no trap is armed, so the failure ends the program
// directly. In the second the Stacker handler fails itself: it is not entered again, and the
// message names its own Path not found, not the File not found that called it.
TEST_F(RuntimeTest, AFailureWithNoTrapOrInsideAHandlerEndsInOrderNamingIt) {
  Outcome outcome = core.run([](Program& p) {
    installRecorders(p);
    p.rt.guarded("x", [&] { p.rt.fail(dos_error::kDiskFull); });
  });
  EXPECT_EQ(journal, "");
  EXPECT_STREQ(outcome.message.c_str(), "SysSWAP! ended: Disk full");

  CoreFixture second;
  fixture = &second;
  outcome = second.run([](Program& p) {
    installRecorders(p);
    p.rt.setErrorHandler(ErrorTrap::Stacker, [](Program& q) {
      journal += "stacker;";
      q.rt.guarded("x", [&] { q.rt.fail(dos_error::kPathNotFound); });
    }, false);
    p.rt.armErrorTrap(ErrorTrap::Stacker);
    p.rt.guarded("x", [&] { p.rt.fail(dos_error::kFileNotFound); });
  });
  EXPECT_EQ(journal, "stacker;");
  EXPECT_NE(std::string(outcome.message.c_str()).find("Path not found"), std::string::npos);
}

TEST_F(RuntimeTest, AnEndMessageIsWrappedAtBlanks) {
  static const char* const kMessage =
      "SysSWAP! ended: C:\\BOOT\\SYSSWAP.CFG cannot be read: File not found, again after setup. "
      "Check SYSSWAP.CFG in the home directory, SYSSWAP.DAT and the SYSSWAP setting.";
  const Outcome outcome = core.run([](Program& p) { p.rt.endWithMessage(kMessage); });
  EXPECT_STREQ(outcome.message.c_str(), kMessage);  // whole, as it was given
  // Drops the blanks that fill the screen row. On a blank row find_last_not_of gives npos, and
  // npos + 1 wraps to 0, so the result is empty.
  auto row = [&](int r) {
    const std::string text = core.console.rowText(r);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  // This row has 79 characters; with " setup." it would have 86 and pass the 80 columns of the
  // screen.
  EXPECT_EQ(row(1), "SysSWAP! ended: C:\\BOOT\\SYSSWAP.CFG cannot be read: File not found, again after");
  EXPECT_EQ(row(2), "setup. Check SYSSWAP.CFG in the home directory, SYSSWAP.DAT and the SYSSWAP");
  EXPECT_EQ(row(3), "setting.");
  EXPECT_EQ(row(4), "");
}

TEST(TextWrap, RowsBreakAtBlanksAndCutOnlyAWordLongerThanTheRow) {
  const struct {
    const char* text;
    unsigned width;
    std::vector<std::string> rows;
  } cases[] = {
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 8, {"one two", "three"}},
      {"one  two", 4, {"one", "two"}},
      {"abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},
      {"exactly", 7, {"exactly"}},
      {"", 5, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows;
    const Text text(c.text);
    // The loop has no step of its own: nextWrappedRow moves from past the row it returns and past
    // the blanks at the break. That is why "one  two" in width 4 gives no row starting with a
    // blank, and an empty text gives no rows.
    for (unsigned from = 0; from < text.length();) rows.push_back(nextWrappedRow(text, from, c.width).c_str());
    EXPECT_EQ(rows, c.rows) << c.text << " in " << c.width;
  }
}

// The handler presses F1 and steps, but the press stays pending until the handler is over, so
// dialog comes before F1 in the journal.
TEST_F(RuntimeTest, NoTrapIsServedWhileAHandlerRuns) {
  core.run([](Program& p) {
    installRecorders(p);
    armF1F2(p, [](Program&) { journal += "F1;"; }, f2Action);
    p.rt.setErrorHandler(ErrorTrap::FirstRun, [](Program& q) {
      fixture->console.press(named("F1"));
      q.rt.step();
      journal += "dialog;";
    }, true);
    p.rt.armErrorTrap(ErrorTrap::FirstRun);
    static bool failed;
    failed = false;
    p.rt.guarded("x", [&] {
      // Only the first try fails; the FirstRun trap runs the step again, and that try has to
      // succeed for the test to reach the last step.
      if (!failed) {
        failed = true;
        p.rt.fail(dos_error::kFileNotFound);
      }
    });
    p.rt.step();
  });
  EXPECT_EQ(journal, "dialog;F1;");
}

// Trap01 is armed, yet its handler does not run: attempt takes the failure first and returns it as
// a Status, and the code after it goes on.
TEST_F(RuntimeTest, AttemptHandsTheFailureBack) {
  core.run([](Program& p) {
    installRecorders(p);
    p.rt.armErrorTrap(ErrorTrap::Trap01);
    const Status s = p.rt.attempt([&] { p.rt.openForReading(Text("C:\\NOFILE.TXT"), 1); });
    journal += s.failed() ? s.error() : "ok";
  });
  EXPECT_EQ(journal, "File not found");
}

// Files as DOS names them: a name ends at its first 00h byte.
class FilesNamedAsDosDoes final : public TextFile {
 public:
  Status openForReading(const Text& path, int channel) override {
    return files.openForReading(cut(path), channel);
  }
  Status openForWriting(const Text& path, int channel) override {
    return files.openForWriting(cut(path), channel);
  }
  Status read(int channel, char* buffer, unsigned capacity, unsigned& got) override {
    return files.read(channel, buffer, capacity, got);
  }
  Status write(int channel, const char* data, unsigned length) override {
    return files.write(channel, data, length);
  }
  Status closeFile(int channel) override { return files.closeFile(channel); }
  Status checkWritable(const Text& path, bool& made) override {
    return files.checkWritable(cut(path), made);
  }
  Status driveSpace(char drive, DriveSpace& space) override { return files.driveSpace(drive, space); }
  Status removeFile(const Text& path) override { return files.removeFile(cut(path)); }
  Status replaceFile(const Text& from, const Text& to) override {
    return files.replaceFile(cut(from), cut(to));
  }
  MemoryFiles files;

 private:
  // A Text made from a C string ends at the first 00h byte, so C:\AUTOEXEC.BAT, 00h, \SYSSWAP.DAT
  // becomes C:\AUTOEXEC.BAT.
  static Text cut(const Text& path) { return Text(path.c_str()); }
};

class NoInterpreter final : public CommandInterpreter {
 public:
  Status runCommand(const Text&) override {
    ++runs;
    return Status();
  }
  // Counts the commands that get as far as the interpreter; a refused command must leave it at 0.
  int runs = 0;
};

// A home directory read from a damaged settings file could hold a 00h byte; on DOS the path
// formed from it would name the file before that byte.
TEST(RuntimePaths, APathOrCommandLineWithA00hByteIsRefusedBeforeThePlatformSeesIt) {
  VirtualConsole console;
  VirtualMouse mouse;
  VirtualMachine machine;
  FilesNamedAsDosDoes files;
  NoInterpreter interpreter;
  files.files.put("C:\\AUTOEXEC.BAT", "rem mine\r\n");
  MenuTable menuTable;
  Program program(Platform{console, interpreter, mouse, machine, files}, menuTable);
  static std::string results;
  results.clear();
  program.rt.run([](Program& p) {
    Text path("C:\\AUTOEXEC.BAT");
    // The byte is appended as a character, since a string literal passed as a C string would end
    // at it.
    path.append('\0');
    path.append("\\SYSSWAP.DAT");
    Text command("DEL X");
    command.append('\0');
    command.append(" Y");
    bool made = false;
    // The entries run from top to bottom. No error trap is armed, so without attempt the first
    // refusal would end the program and the other calls would go untested.
    const Status steps[] = {
        p.rt.attempt([&] { p.rt.openForWriting(path, 1); }),
        p.rt.attempt([&] { p.rt.openForReading(path, 1); }),
        p.rt.attempt([&] { p.rt.removeFile(path); }),
        p.rt.attempt([&] { p.rt.replaceFile(Text("C:\\X"), path); }),
        p.rt.attempt([&] { p.rt.checkWritable(path, made); }),
        p.rt.attempt([&] { p.rt.runCommand(command); }),
    };
    for (const Status& s : steps) results += std::string(s.failed() ? s.error() : "ok") + ";";
  });
  EXPECT_EQ(results, "Bad file name;Bad file name;Bad file name;Bad file name;Bad file name;"
                     "Illegal function call;");
  // If a path got through, cut would turn it into this file's name, and the write or removal would
  // hit the user's own file. Its unchanged content shows that none did.
  ASSERT_NE(files.files.find("C:\\AUTOEXEC.BAT"), nullptr);
  EXPECT_EQ(*files.files.find("C:\\AUTOEXEC.BAT"), "rem mine\r\n");
  EXPECT_EQ(interpreter.runs, 0);
}

// The action fails while attempt is running the step, but the failure belongs to the action.
// Trap01's handler takes it and ends the program, so neither text after attempt reaches the
// journal.
TEST_F(RuntimeTest, AFailingTrapActionGoesToTheTrapInForceNotToTheStepAroundIt) {
  core.run([](Program& p) {
    installRecorders(p);
    p.rt.armErrorTrap(ErrorTrap::Trap01);
    p.rt.armKeyTrap(TrapKey::F1, [](Program& q) { q.rt.fail(dos_error::kIllegalFunctionCall); }, false);
    fixture->console.press(named("F1"));
    const Status s = p.rt.attempt([&] { p.rt.step(); });
    journal += s.failed() ? "caught by the step;" : "step ok;";
  });
  EXPECT_EQ(journal, "trap01;");
}

// ---- Transfers ----

TEST_F(RuntimeTest, ReenteringTheMenuTenThousandTimesKeepsTheStackWhereItWas) {
  static int entries;
  static uintptr_t firstFrame, lastFrame;
  entries = 0;
  core.run([](Program& p) {
    p.rt.runMenuPhase([](Program& q) {
      // The address of a local variable stands for the depth of the stack, and volatile keeps the
      // variable in memory. If re-entering nested one call in another, the address would move with
      // each entry and the last would differ from the first.
      volatile char marker = 0;
      const uintptr_t frame = reinterpret_cast<uintptr_t>(&marker);
      if (entries == 0) firstFrame = frame;
      lastFrame = frame;
      // reenterMenu does not return, so endProgram below is reached on entry 10000 alone.
      if (++entries < 10000) q.rt.reenterMenu();
      q.rt.endProgram();
    });
  });
  EXPECT_EQ(entries, 10000);
  EXPECT_EQ(firstFrame, lastFrame);
}

TEST_F(RuntimeTest, ATrapThatReentersTheMenuServesAHeldPressFirst) {
  static int menus;
  menus = 0;
  core.run([](Program& p) {
    p.rt.runMenuPhase([](Program& q) {
      ++menus;
      journal += "menu;";
      if (menus == 1) {
        // The true passed with this trap makes the menu phase start again after the action. The
        // press made inside the first editor run is served before that, so the second editor comes
        // ahead of the second menu.
        q.rt.armKeyTrap(TrapKey::F3, [](Program& r) {
          journal += "editor;";
          // The second run finds two editor entries in the journal and presses nothing, which ends
          // the chain.
          if (journal.find("editor;editor;") == std::string::npos) fixture->console.press(named("F3"));
          r.rt.step();  // held: F3 is running
        }, true);
        fixture->console.press(named("F3"));
        q.rt.step();
      }
      q.rt.endProgram();
    });
  });
  EXPECT_EQ(journal, "menu;editor;editor;menu;");
}

// Holding a trap delays its press and does not lose it: the first step leaves F1 pending, and the
// step after the release serves it.
TEST_F(RuntimeTest, AHeldTrapWaitsForItsRelease) {
  core.run([](Program& p) {
    p.rt.armKeyTrap(TrapKey::F1, [](Program&) { journal += "F1;"; }, false);
    p.rt.holdTrap(TrapKey::F1);
    fixture->console.press(named("F1"));
    p.rt.step();
    journal += "released;";
    p.rt.releaseTrap(TrapKey::F1);
    p.rt.step();
  });
  EXPECT_EQ(journal, "released;F1;");
}
}  // namespace
