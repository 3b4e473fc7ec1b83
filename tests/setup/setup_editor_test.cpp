// The setup editor: on its own on the virtual PC with a script of keys, and reached from the menu
// in whole runs.
#include "setup/setup_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/virtual_run.h"

namespace {
const std::string kNotPresent = "Stacker Not Present Or Not Found";
// The order is the one values() lists and the one the lines have in SYSSWAP.DAT: boot drive, home
// directory, restart type, Stacker installed, boot drive stacked, Stacker directory. The expected
// lists below rely on it.
const Settings kStart{"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"};

std::vector<std::string> values(const Settings& s) {
  return {s.bootDrive.c_str(),        s.homeDir.c_str(),          s.restartType.c_str(),
          s.stackerInstalled.c_str(), s.bootDriveStacked.c_str(), s.stackerDir.c_str()};
}

// The editor run by itself from `start`, fed by a script.
struct EditorRun {
  explicit EditorRun(const Settings& start = kStart) {
    core.program().settings = start;
    core.writeFile("BOOT/MENU.CFG", "");  // the home directory exists
  }
  void run(const std::string& script) {
    std::vector<ScriptEvent> events;
    std::string error;
    // ASSERT returns from run only: a faulty script fails the test, but the caller goes on with no
    // shots, which is why the tests check the number of shots before indexing.
    ASSERT_TRUE(parseScript(script, events, error)) << error;
    ScriptPlayer player(core.console, core.mouse, core.machine, events, &transcript);
    core.console.setTranscript(&transcript);
    core.console.setIdleHandler([&](Wait kind) { return player.onIdle(kind); });
    outcome = core.run([](Program& p) { runSetupEditor(p); });
    // The handler refers to player, a local of this method, so it must be taken off before the
    // method returns.
    core.console.setIdleHandler(nullptr);
    shots = VirtualRun::screens(transcript.str());
  }
  std::vector<std::string> settings() { return values(core.program().settings); }
  // Reads the bytes as they lie on the host, in binary so that CR LF stays two characters. A file
  // that is not there gives an empty string.
  std::string file(const std::string& relative) {
    std::ifstream in(core.hostPath(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  CoreFixture core;
  std::ostringstream transcript;
  Outcome outcome;
  std::vector<ScreenShot> shots;
};

// Rows of the editor's frame, as the screen shows them.
std::string framed(const std::string& inside) {
  return "\u2551" + inside + std::string(78 - inside.size(), ' ') + "\u2551";
}
std::string frameEdge(const char* left, const char* right) {
  std::string row = left;
  for (int i = 0; i < 78; ++i) row += "\u2550";
  return row + right;
}
const std::string kInstruction =
    framed("   Enter Option number to Change or Press Escape to Exit without Change.");

TEST(SetupEditor, DrawsTheFramedFormWithTheCurrentValues) {
  EditorRun e;
  e.run("screen\nkey ESC\n");
  ASSERT_EQ(e.shots.size(), 1u);
  std::vector<std::string> expected(25, framed(""));
  expected[0] = frameEdge("\u2554", "\u2557");
  expected[24] = frameEdge("\u255A", "\u255D");
  expected[2] = framed(std::string(27, ' ') + "SysSWAP! Configuration");
  expected[7] = framed("   1. Boot Drive Is: C");
  expected[8] = framed("   2. SysSWAP! subdirectory is: C:\\BOOT\\");
  expected[9] = framed("   3. Default Boot Type Is: Cold Boot");
  expected[10] = framed("   4. Stacker Installed? Y");
  expected[11] = framed("   5. Stacking Boot Drive? Y");
  expected[12] = framed("   6. Stacker Path Is: C:\\STACKER\\");
  expected[13] = framed("   7. Save Changes and Exit Configuration");
  expected[16] = kInstruction;
  EXPECT_EQ(e.shots[0].rows, expected);
  // The rows of a shot count from 0 while attribute counts from 1: expected[24] and row 25 are the
  // same line.
  for (int r : {1, 8, 17, 25}) EXPECT_EQ(e.shots[0].attribute(r, 80), 0x17) << r;
  EXPECT_EQ(e.outcome.kind, Outcome::Kind::Exit);
}

// A value is shown as it stands, however long: the longest a setting holds runs on over the
// rows below, its last characters show after the shorter rows, and 7 writes it back whole.
TEST(SetupEditor, TheLongestValueRunsOnOverTheRowsBelowAndIsSavedWhole) {
  std::string drive;
  for (int i = 0; i < 255; ++i) drive += static_cast<char>('A' + i % 26);
  Settings start = kStart;
  start.bootDrive = drive.c_str();
  EditorRun e(start);
  e.run("screen\nkey 7\n");
  ASSERT_EQ(e.shots.size(), 1u);
  const std::vector<std::string>& rows = e.shots[0].rows;
  EXPECT_EQ(rows[7], "\u2551   1. Boot Drive Is: " + drive.substr(0, 58));  // from column 23 to 80
  // Row 8 takes characters 0 to 57 of the value and rows 9 and 10 take 80 each, so row 11 starts
  // with 218 and ends with 254 in column 37. Option 4 then covers columns 5 to 27, which hides 222
  // to 244; 218 to 221 show before it and 245 to 254 after it, and 42 blanks reach column 79.
  EXPECT_EQ(rows[10], drive.substr(218, 4) + "4. Stacker Installed? Y" + drive.substr(245, 10) +
                          std::string(42, ' ') + "\u2551");
  std::vector<std::string> saved = values(kStart);
  saved[0] = drive;
  EXPECT_EQ(e.file("BOOT/SYSSWAP.DAT"), dosLines(saved));
}

struct OptionCase {
  const char* name;
  std::string script;  // keys and answers before the final Escape
  std::vector<std::string> expected;
  const char* stackerInstalled = "Y";  // at the start
};

// Drives and paths are stored in capitals. For option 3 the first letter is enough: "w" and "warm"
// both give Warm Boot. A path gets a closing backslash if it lacks one, so an empty answer to
// option 2 becomes a lone backslash.
TEST(SetupEditor, OptionsChangeTheSettingsInMemoryWithTheirKeptValueRules) {
  // In a script "key" picks the option and each "line" answers one question, so the number of
  // lines tells which questions come: option 4 with y, y asks for the path as a third answer, with
  // y, n it stops after two, and with n it sets both flags to N and the path to the not-present
  // text.
  const OptionCase cases[] = {
      {"1: d: gives D", "key 1\nline d:\n", {"D", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"1: empty", "key 1\nline\n", {"", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"2: backslash appended", "key 2\nline c:\\boot2\n", {"C", "C:\\BOOT2\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"2: no second backslash", "key 2\nline c:\\x\\\n", {"C", "C:\\X\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"2: empty is the root", "key 2\nline\n", {"C", "\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"3: warm", "key 3\nline warm\n", {"C", "C:\\BOOT\\", "Warm Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"3: other letter keeps", "key 3\nline w\nkey 3\nline x\n", {"C", "C:\\BOOT\\", "Warm Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"3: empty keeps", "key 3\nline w\nkey 3\nline\n", {"C", "C:\\BOOT\\", "Warm Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"3: cold", "key 3\nline w\nkey 3\nline cold\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"4: y, y, path", "key 4\nline y\nline y\nline d:\\stk\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "D:\\STK\\"}},
      {"4: y, n keeps the path", "key 4\nline y\nline n\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "N", "C:\\STACKER\\"}},
      {"4: y, other letter is kept as given", "key 4\nline y\nline x\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "X", "C:\\STACKER\\"}},
      {"4: n", "key 4\nline n\n", {"C", "C:\\BOOT\\", "Cold Boot", "N", "N", kNotPresent}},
      {"4: other letter changes nothing", "key 4\nline x\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"4: empty changes nothing", "key 4\nline\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"5: n keeps the path", "key 5\nline n\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "N", "C:\\STACKER\\"}},
      {"5: y asks the path", "key 5\nline y\nline e:\\s\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "E:\\S\\"}},
      {"5: other letter keeps", "key 5\nline n\nkey 5\nline x\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "N", "C:\\STACKER\\"}},
      {"5: empty keeps", "key 5\nline n\nkey 5\nline\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "N", "C:\\STACKER\\"}},
      {"6: path", "key 6\nline c:\\s\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\S\\"}},
      {"5 with Stacker empty is asked", "key 5\nline n\n", {"C", "C:\\BOOT\\", "Cold Boot", "", "N", "C:\\STACKER\\"}, ""},
      {"6 with Stacker empty is asked", "key 6\nline c:\\s\n", {"C", "C:\\BOOT\\", "Cold Boot", "", "Y", "C:\\S\\"}, ""},
      // An answer the settings file could not hold back is asked again.
      {"1: a quoted comma", "key 1\nline \",\"\nline d\n", {"D", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"2: a quoted comma", "key 2\nline \"c:\\a,b\"\nline c:\\ab\n", {"C", "C:\\AB\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"4: y, a quoted comma, n", "key 4\nline y\nline \" ,\"\nline n\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "N", "C:\\STACKER\\"}},
      {"6: a quoted comma", "key 6\nline \"c:\\s,t\"\nline c:\\st\n", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\ST\\"}},
  };
  for (const OptionCase& c : cases) {
    Settings start = kStart;
    // Empty is not the same as N: with an empty value options 5 and 6 still ask, while N refuses
    // them, as a later test shows.
    start.stackerInstalled = c.stackerInstalled;
    EditorRun e(start);
    e.run(c.script + "key ESC\n");
    EXPECT_EQ(e.settings(), c.expected) << c.name;
    EXPECT_EQ(e.outcome.kind, Outcome::Kind::Exit) << c.name;
    // No case may beep, not even those whose first answer is asked again; refused options and a
    // failed save do beep in the tests below.
    EXPECT_FALSE(e.core.console.beeps()) << c.name;
  }
}

TEST(SetupEditor, QuestionsAreAskedBelowTheOptions) {
  EditorRun e;
  // The first shot is taken while the path question waits, with both earlier questions still above
  // it. Its answer closes option 4 and the form is drawn again, so the question of option 6 starts
  // at row 17, where option 4 had started.
  e.run("key 4\nline y\nline y\nscreen\nline c:\\stk\nkey 6\nscreen\nline c:\\s\nkey ESC\n");
  ASSERT_EQ(e.shots.size(), 2u);
  EXPECT_EQ(e.shots[0].rows[16], framed("   Do You Have Stacker Installed (Y or N)? y"));
  EXPECT_EQ(e.shots[0].rows[17], framed("   Are You Stacking Your Boot Drive? y"));
  EXPECT_EQ(e.shots[0].rows[18], framed("   What Is The Drive And Subdirectory Where Stacker Is Installed"));
  EXPECT_EQ(e.shots[0].rows[19], framed("  ? "));
  // Drawn anew between the two options.
  EXPECT_EQ(e.shots[1].rows[12], framed("   6. Stacker Path Is: C:\\STK\\"));
  EXPECT_EQ(e.shots[1].rows[16], framed("   What Is The Drive And Subdirectory Where Stacker Is Installed"));
  EXPECT_EQ(e.shots[1].rows[17], framed("  ? "));
}

TEST(SetupEditor, KeysThatAreNoOptionBlankTheInstructionLineAndAreReadAgainWithoutRedraw) {
  EditorRun e;
  // The missing instruction line is the sign that nothing was redrawn: four more keys leave it
  // blank in the second shot, and the redraw after option 1 brings it back, together with the new
  // value D.
  e.run("key 8\nscreen\nkey 0\nkey a\nkey HOME\nkey TAB\nscreen\nkey 1\nline d:\nscreen\nkey ESC\n");
  ASSERT_EQ(e.shots.size(), 3u);
  for (int shot : {0, 1}) {
    EXPECT_EQ(e.shots[shot].rows[16], framed("")) << shot;
    EXPECT_EQ(e.shots[shot].rows[7], framed("   1. Boot Drive Is: C")) << shot;
  }
  EXPECT_EQ(e.shots[2].rows[16], kInstruction);
  EXPECT_EQ(e.shots[2].rows[7], framed("   1. Boot Drive Is: D"));
}

TEST(SetupEditor, Options5And6AreRefusedWhileStackerIsN) {
  Settings start = kStart;
  start.stackerInstalled = "N";
  EditorRun e(start);
  // The first notice runs its three seconds; a key ends the second at once and is read next.
  e.run("key 5\nscreen\nwait 3\nscreen\nkey 6\nkey ESC\n");
  ASSERT_EQ(e.shots.size(), 2u);
  EXPECT_EQ(e.shots[0].rows[17], framed("   Change Option 4 first!"));
  EXPECT_EQ(e.shots[1].rows[17], framed(""));
  EXPECT_EQ(e.shots[1].rows[16], kInstruction);
  EXPECT_EQ(e.core.console.beeps(), 2);
  EXPECT_LT(e.core.console.clockMs(), 6000u);
  EXPECT_EQ(e.settings(), values(start));
  EXPECT_EQ(e.outcome.kind, Outcome::Kind::Exit);
}

TEST(SetupEditor, SevenWritesTheValuesInMemoryEscapeWritesNothing) {
  // Differs from kStart in the drive, the restart type and the Stacker values, so a file left
  // alone cannot be taken for one that was written.
  const std::string old = dosLines({"X", "C:\\BOOT\\", "Warm Boot", "N", "N", kNotPresent});
  const struct {
    const char* name;
    const char* script;
    std::string file;
  } cases[] = {
      {"7 at once", "key 7\n", dosLines(values(kStart))},
      {"7 after a change", "key 1\nline d:\nkey 7\n", dosLines({"D", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"})},
      {"Escape after a change", "key 1\nline d:\nkey ESC\n", old},
  };
  for (const auto& c : cases) {
    EditorRun e;
    e.core.writeFile("BOOT/SYSSWAP.DAT", old);
    e.run(c.script);
    EXPECT_EQ(e.file("BOOT/SYSSWAP.DAT"), c.file) << c.name;
    EXPECT_EQ(e.outcome.kind, Outcome::Kind::Exit) << c.name;
  }
}

TEST(SetupEditor, SavingGoesToTheHomeDirectoryAsChanged) {
  EditorRun e;
  e.core.writeFile("BOOT/SYSSWAP.DAT", "old");
  e.core.writeFile("NEW/KEEP", "");
  e.run("key 2\nline c:\\new\nkey 7\n");
  EXPECT_EQ(e.file("NEW/SYSSWAP.DAT"), dosLines({"C", "C:\\NEW\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}));
  EXPECT_EQ(e.file("BOOT/SYSSWAP.DAT"), "old");
}

TEST(SetupEditor, AFileThatCannotBeWrittenIsReportedAndTheEditorGoesOn) {
  EditorRun e;
  // NOPE does not exist, so the first 7 fails. The editor keeps running with its values, and
  // naming BOOT again lets the second 7 succeed; the single beep belongs to the failed save.
  e.run("key 2\nline c:\\nope\nkey 7\nscreen\nkey 2\nline c:\\boot\nkey 7\n");
  ASSERT_EQ(e.shots.size(), 1u);
  EXPECT_EQ(e.shots[0].rows[17], framed("   Not saved: the previous settings were kept."));
  EXPECT_EQ(e.shots[0].rows[18], framed("   C:\\NOPE\\SYSSWAP.DAT cannot be written: Path not found"));
  EXPECT_EQ(e.core.console.beeps(), 1);
  EXPECT_EQ(e.file("BOOT/SYSSWAP.DAT"), dosLines(values(kStart)));
  EXPECT_EQ(e.outcome.kind, Outcome::Kind::Exit);
}

// ---- Reached from the menu ----

const std::string kMenu = dosLines({"C:\\BOOT\\WORK", "Work", "Note one"});

// A PC with one menu entry, its two start files in BOOT, and a settings file in place, so that
// start-up goes to the menu and not to the first-run dialog. A further run on the same object is a
// new start on the same disk.
struct MenuRun {
  MenuRun() {
    pc.setEnvironment("SYSSWAP", "C:\\BOOT");
    pc.writeFile("C:\\BOOT\\SYSSWAP.CFG", kMenu);
    pc.writeFile("C:\\BOOT\\WORK.BAT", "rem work\r\n");
    pc.writeFile("C:\\BOOT\\WORK.SYS", "files=30\r\n");
    pc.writeFile("C:\\BOOT\\SYSSWAP.DAT", dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "N", kNotPresent}));
    // Both drives get start-up files, so a switch has something to copy from whichever of them the
    // settings name.
    for (char drive : {'C', 'D'}) {
      pc.mapDrive(drive);
      pc.writeFile(std::string(1, drive) + ":\\AUTOEXEC.BAT", "rem old\r\n");
      pc.writeFile(std::string(1, drive) + ":\\CONFIG.SYS", "files=20\r\n");
    }
  }
  VirtualRun pc;
};

TEST(SetupEditorFromMenu, F3EditsAndTheMenuComesBackWithTheValuesInMemory) {
  MenuRun m;
  // F1 while the editor waits: its legend text lands on the editor's screen.
  const auto shots = VirtualRun::screens(
      m.pc.run("key F3\nkey F1\nscreen\nkey 1\nline d:\nkey ESC\nscreen\nkey ENTER\n"));
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].rows[2], framed(std::string(27, ' ') + "SysSWAP! Configuration"));
  EXPECT_EQ(shots[0].rows[23], framed("    " + std::string(" Warm Boot")));
  EXPECT_EQ(shots[1].text(2, 33, 14), "SysSWAP! V.2.1");
  // Escape wrote nothing, yet the switch uses the new boot drive, and F1 made it warm.
  EXPECT_EQ(m.pc.readFile("C:\\BOOT\\SYSSWAP.DAT"),
            dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "N", kNotPresent}));
  const auto commands = m.pc.commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "COPY D:\\AUTOEXEC.BAT C:\\BOOT\\AUTOEXEC.SWX >NUL"),
            commands.end());
  EXPECT_EQ(m.pc.outcome().kind, Outcome::Kind::Restart);
  EXPECT_EQ(m.pc.outcome().restart, RestartKind::Warm);
}

TEST(SetupEditorFromMenu, AChangedHomeDirectoryLeavesTheMenuFileWhereStartUpFoundIt) {
  MenuRun m;
  // A second menu file with another entry: were the menu read from the new home directory, row 8
  // would show Games and not Work.
  m.pc.writeFile("C:\\OTHER\\SYSSWAP.CFG", dosLines({"C:\\OTHER\\GAMES", "Games", "Elsewhere"}));
  const auto shots = VirtualRun::screens(m.pc.run("key F3\nkey 2\nline c:\\other\nkey ESC\nscreen\nkey ENTER\n"));
  ASSERT_GE(shots.size(), 1u);
  EXPECT_NE(shots[0].rows[7].find(" 1 . Work "), std::string::npos) << shots[0].rows[7];
  // The switch takes the home directory from memory.
  const auto commands = m.pc.commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "COPY C:\\AUTOEXEC.BAT C:\\OTHER\\AUTOEXEC.SWX >NUL"),
            commands.end());
}

TEST(SetupEditorFromMenu, SevenSavesAndTheNextStartReadsTheSavedValues) {
  MenuRun m;
  m.pc.run("key F3\nkey 3\nline w\nkey 7\nkey ESC\n");
  EXPECT_EQ(m.pc.readFile("C:\\BOOT\\SYSSWAP.DAT"),
            dosLines({"C", "C:\\BOOT\\", "Warm Boot", "N", "N", kNotPresent}));
  // A second run on the same PC is a new start, so the Warm Boot chosen before must come back from
  // the file.
  const auto shots = VirtualRun::screens(m.pc.run("screen\nkey ENTER\n"));
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(24, 6, 10), " Warm Boot");
  EXPECT_EQ(m.pc.outcome().restart, RestartKind::Warm);
}

// ---- A save that fails ----

const std::string kSaved = dosLines({"C", "C:\\BOOT\\", "Warm Boot", "N", "N", kNotPresent});
// Has two Escapes for the case of a failed save, where the editor is still up: one leaves it, the
// other the menu. After a good save key 7 has already gone back to the menu.
const char* const kSave = "key F3\nkey 3\nline w\nkey 7\nscreen\nkey ESC\nkey ESC\n";

// The operations of a save, from the opening of the new file to the rename that ends it.
std::pair<unsigned, unsigned> saveOperations() {
  // Runs the save once without a fault to learn the numbers, so the tests below need no fixed
  // start or end. The checks use EXPECT because ASSERT cannot stand in a function that returns a
  // value.
  MenuRun m;
  m.pc.run(kSave);
  const auto& ops = m.pc.operations();
  unsigned first = 0, last = 0;
  // Operations count from 1, as in FaultPlan, so number n is ops[n - 1] and 0 can mean not found.
  for (unsigned n = 1; n <= ops.size(); ++n) {
    if (ops[n - 1] == "open C:\\BOOT\\SYSSWAP.$$$ for writing on 1") first = n;
    if (ops[n - 1] == "rename C:\\BOOT\\SYSSWAP.$$$ to C:\\BOOT\\SYSSWAP.DAT") last = n;
  }
  EXPECT_NE(first, 0u);
  EXPECT_GT(last, first);
  return {first, last};
}

TEST(SetupEditorFromMenu, ADiskFullAtTheThirdLineKeepsThePreviousSettingsWhole) {
  const unsigned opening = saveOperations().first;
  MenuRun m;
  const std::string before = m.pc.readFile("C:\\BOOT\\SYSSWAP.DAT");
  FaultPlan plan;
  // Each line is written in two operations, its text and its line end. If opening were 40,
  // operations 41 to 44 would write two whole lines and 45 the text of the third.
  plan.operation = opening + 5;  // line 1, its CR LF, line 2, its CR LF, line 3
  plan.error = dos_error::kDiskFull;
  m.pc.setFault(plan);
  const auto shots = VirtualRun::screens(m.pc.run(kSave));
  // Makes sure the fault hit a write: if the save gained an operation before this point, the count
  // could fall on something else.
  ASSERT_EQ(m.pc.operations()[plan.operation - 1], "write 1");
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].rows[17], framed("   Not saved: the previous settings were kept."));
  EXPECT_EQ(shots[0].rows[18], framed("   C:\\BOOT\\SYSSWAP.DAT cannot be written: Disk full"));
  EXPECT_EQ(m.pc.readFile("C:\\BOOT\\SYSSWAP.DAT"), before);
  EXPECT_FALSE(m.pc.fileExists("C:\\BOOT\\SYSSWAP.$$$"));
  // The next start reads the previous settings: no first-run dialog.
  m.pc.setFault(FaultPlan());
  const auto next = VirtualRun::screens(m.pc.run("screen\nkey ESC\n"));
  ASSERT_GE(next.size(), 1u);
  EXPECT_EQ(next[0].text(2, 33, 14), "SysSWAP! V.2.1");
  EXPECT_EQ(next[0].text(24, 6, 10), " Cold Boot");
}

// Each operation of a save failing in turn: the settings file is the previous one or the new one,
// whole, nothing is left of the new file beside it, and the next start needs no dialog.
TEST(SetupEditorFromMenu, ASaveFailingAtAnyStepLeavesOneWholeSettingsFile) {
  const auto [first, last] = saveOperations();
  for (unsigned n = first; n <= last; ++n) {
    // A new PC for each number, so that every save starts from the same disk and its operations
    // count as in saveOperations.
    MenuRun m;
    const std::string before = m.pc.readFile("C:\\BOOT\\SYSSWAP.DAT");
    FaultPlan plan;
    plan.operation = n;
    plan.error = dos_error::kDiskNotReady;
    m.pc.setFault(plan);
    m.pc.run(kSave);
    const std::string what = "operation " + std::to_string(n) + " (" + m.pc.operations()[n - 1] + ")";
    const std::string after = m.pc.readFile("C:\\BOOT\\SYSSWAP.DAT");
    // Either file is allowed, but one that is cut short or mixed equals neither string.
    EXPECT_TRUE(after == before || after == kSaved) << what;
    EXPECT_FALSE(m.pc.fileExists("C:\\BOOT\\SYSSWAP.$$$")) << what;
    m.pc.setFault(FaultPlan());
    const auto next = VirtualRun::screens(m.pc.run("screen\nkey ESC\n"));
    ASSERT_GE(next.size(), 1u) << what;
    EXPECT_EQ(next[0].text(2, 33, 14), "SysSWAP! V.2.1") << what;
  }
}

// A save stopped between its two renames (the machine switched off): the new file is complete
// beside the previous one, the settings file has no name. The next start takes the previous
// file back. A settings file deleted on purpose (no new file beside it) is not brought back.
TEST(SetupEditorFromMenu, AStartAfterASaveStoppedBetweenItsRenamesTakesThePreviousFileBack) {
  for (bool stopped : {true, false}) {
    MenuRun m;
    const std::string previous = m.pc.readFile("C:\\BOOT\\SYSSWAP.DAT");
    // Builds the state by hand: the previous settings stand under .$$O, SYSSWAP.DAT is gone, and
    // the presence of .$$$ tells the two cases apart.
    std::remove(m.pc.hostPath("C:\\BOOT\\SYSSWAP.DAT").c_str());
    m.pc.writeFile("C:\\BOOT\\SYSSWAP.$$O", previous);
    if (stopped) m.pc.writeFile("C:\\BOOT\\SYSSWAP.$$$", kSaved);
    const auto shots = VirtualRun::screens(m.pc.run("screen\n"));
    ASSERT_GE(shots.size(), 1u) << stopped;
    if (stopped) {
      EXPECT_EQ(shots[0].text(2, 33, 14), "SysSWAP! V.2.1");
      // The unfinished save is undone, not completed: kSaved has Warm Boot, and the file must hold
      // the previous text again.
      EXPECT_EQ(m.pc.readFile("C:\\BOOT\\SYSSWAP.DAT"), previous);
    } else {
      EXPECT_EQ(shots[0].text(1, 31, 18), "SysSWAP! Configure");
      EXPECT_FALSE(m.pc.fileExists("C:\\BOOT\\SYSSWAP.DAT"));
    }
  }
}
}  // namespace
