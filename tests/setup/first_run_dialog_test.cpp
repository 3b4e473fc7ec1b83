// The first-run dialog on the virtual PC: the settings file its answers give, its screens, and
// how start-up goes on after it.
#include "setup/first_run_dialog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace {
const std::string kNotPresent = "Stacker Not Present Or Not Found";
const std::string kBootDat = "C:\\BOOT\\SYSSWAP.DAT";

// One answer per line, as typed.
std::string typed(const std::vector<std::string>& answers) {
  std::string script;
  for (const std::string& a : answers) script += "line " + a + "\n";
  return script;
}

// A machine whose home directory C:\BOOT holds a menu but no settings file; SYSSWAP unset.
struct DialogRun {
  DialogRun() { pc.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"C:\\BOOT\\WORK", "Work", "Note one"})); }
  void run(const std::string& script) {
    transcript = pc.run(script);
    shots = VirtualRun::screens(transcript);
  }
  int count(const std::string& line, size_t end = std::string::npos) const {
    int n = 0;
    std::istringstream in(transcript.substr(0, end));
    for (std::string l; std::getline(in, l);) n += l.rfind(line, 0) == 0;
    return n;
  }
  VirtualRun pc;
  std::string transcript;
  std::vector<ScreenShot> shots;
};

// The screen row as 80 characters: `text` filled up with blanks.
std::string row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
const std::string kHeading = row(std::string(30, ' ') + "SysSWAP! Configure");

struct AnswerCase {
  const char* name;
  std::vector<std::string> answers;  // the confirmation included
  std::string file;
  std::vector<std::string> lines;
};

TEST(FirstRunDialog, AnswersAreNormalisedIntoTheSettingsFile) {
  const AnswerCase cases[] = {
      {"c, c:\\boot, w, n, y", {"c", "c:\\boot", "w", "n", "y"}, kBootDat,
       {"C", "C:\\BOOT\\", "Warm Boot", "N", "", kNotPresent}},
      {"drive with colon", {"d:", "c:\\boot", "c", "n", "y"}, kBootDat,
       {"D", "C:\\BOOT\\", "Cold Boot", "N", "", kNotPresent}},
      {"quoted blanks are removed", {"\" e \"", "\" c:\\boot \"", "c", "n", "y"}, kBootDat,
       {"E", "C:\\BOOT\\", "Cold Boot", "N", "", kNotPresent}},
      {"one trailing backslash kept", {"c", "C:\\BOOT\\", "c", "n", "y"}, kBootDat,
       {"C", "C:\\BOOT\\", "Cold Boot", "N", "", kNotPresent}},
      {"empty home is the root", {"c", "", "c", "n", "y"}, "C:\\SYSSWAP.DAT",
       {"C", "\\", "Cold Boot", "N", "", kNotPresent}},
      {"Stacker yes, yes, path", {"c", "c:\\boot", "c", "yes", "yes", "c:\\stacker", "Yes"}, kBootDat,
       {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"}},
      {"Stacker yes, no: no path asked", {"c", "c:\\boot", "c", "yes", "no", "y"}, kBootDat,
       {"C", "C:\\BOOT\\", "Cold Boot", "Y", "N", kNotPresent}},
      {"Stacker empty", {"c", "c:\\boot", "c", "", "y"}, kBootDat,
       {"C", "C:\\BOOT\\", "Cold Boot", "", "", kNotPresent}},
      {"Stacker other letter", {"c", "c:\\boot", "c", "x", "y"}, kBootDat,
       {"C", "C:\\BOOT\\", "Cold Boot", "X", "", kNotPresent}},
  };
  for (const AnswerCase& c : cases) {
    DialogRun d;
    d.run(typed(c.answers));
    EXPECT_EQ(d.pc.readFile(c.file), dosLines(c.lines)) << c.name;
  }
}

TEST(FirstRunDialog, RestartTypeAnswers) {
  const struct {
    const char* answer;
    const char* restartType;
  } cases[] = {{"w", "Warm Boot"}, {"Warm", "Warm Boot"}, {"WARM BOOT", "Warm Boot"},
               {"c", "Cold Boot"}, {"x", "Cold Boot"},    {"", "Cold Boot"}};
  for (const auto& c : cases) {
    DialogRun d;
    d.run(typed({"c", "c:\\boot", c.answer, "n", "y"}));
    EXPECT_EQ(d.pc.readFile(kBootDat), dosLines({"C", "C:\\BOOT\\", c.restartType, "N", "", kNotPresent}))
        << "answer '" << c.answer << "'";
  }
}

TEST(FirstRunDialog, QuestionsStandOneALineFromRowTen) {
  DialogRun d;
  d.run(typed({"c", "c:\\boot", "w", "y", "y"}) + "screen\n" + typed({"c:\\stacker", "y"}));
  ASSERT_GE(d.shots.size(), 1u);
  const ScreenShot& s = d.shots[0];
  EXPECT_EQ(s.rows[0], kHeading);
  for (int r = 2; r <= 9; ++r) EXPECT_EQ(s.rows[r - 1], row("")) << r;
  EXPECT_EQ(s.rows[9], row("What is your Boot Drive? c"));
  EXPECT_EQ(s.rows[10], row("What is the Drive:\\Directory of SysSWAP!  ? c:\\boot"));
  EXPECT_EQ(s.rows[11], row("Do want WARM Boot or COLD Boot as default (W OR C)? w"));
  EXPECT_EQ(s.rows[12], row("Do You Have Stacker Installed? y"));
  EXPECT_EQ(s.rows[13], row("Are You Stacking Your Boot Drive? y"));
  EXPECT_EQ(s.rows[14], row("What Is The Drive And Subdirectory Where Stacker Is Installed? "));
  EXPECT_EQ(s.attribute(10, 1), 0x17);
  EXPECT_EQ(s.attribute(24, 80), 0x17);
}

TEST(FirstRunDialog, SummaryShowsTheStackerLinesUnlessStackerIsN) {
  const struct {
    const char* stackerAnswer;
    std::vector<std::string> rows;  // rows 2 to 8
  } cases[] = {
      {"n",
       {"Stacker Host Drive Is D", "SysSWAP! Path: C:\\BOOT\\", "Default Boot Type Is: Warm Boot",
        "Stacker Present? N", "", "", ""}},
      {"",
       {"Stacker Host Drive Is D", "SysSWAP! Path: C:\\BOOT\\", "Default Boot Type Is: Warm Boot",
        "Stacker Present? ", "Stacking Boot Drive? ", "Stacker Path: " + kNotPresent, ""}},
  };
  for (const auto& c : cases) {
    DialogRun d;
    d.run(typed({"d", "c:\\boot", "w", c.stackerAnswer}) + "screen\nline y\n");
    ASSERT_GE(d.shots.size(), 1u);
    const ScreenShot& s = d.shots[0];
    EXPECT_EQ(s.rows[0], kHeading);
    for (int r = 2; r <= 8; ++r)
      EXPECT_EQ(s.rows[r - 1], row(c.rows[r - 2])) << "'" << c.stackerAnswer << "' row " << r;
    for (int r = 9; r <= 11; ++r) EXPECT_EQ(s.rows[r - 1], row("")) << r;
    EXPECT_EQ(s.rows[11], row("Are These Options Correct? "));
    EXPECT_EQ(s.attribute(2, 1), 0x17);
  }
}

TEST(FirstRunDialog, OnlyAYesConfirmsAndTheConfirmationBeepsOnce) {
  const struct {
    const char* answer;
    bool confirms;
  } cases[] = {{"y", true}, {"yes", true}, {"n", false}, {"x", false}, {"", false}};
  for (const auto& c : cases) {
    DialogRun d;
    d.run(typed({"c", "c:\\boot", "c", "n", c.answer}));
    // Start-up goes on (into the home directory) only after a confirmation.
    EXPECT_EQ(d.pc.commands().empty(), !c.confirms) << "'" << c.answer << "'";
    EXPECT_EQ(d.count("beep"), c.confirms ? 1 : 0) << "'" << c.answer << "'";
  }
}

TEST(FirstRunDialog, ARejectedSummaryAsksEverythingAgainOnAClearedScreen) {
  DialogRun d;
  d.pc.writeFile("C:\\ONE\\KEEP", "");
  d.run(typed({"c", "c:\\one", "c", "y", "y", "c:\\stk", "n"}) + "screen\n" +
        typed({"d", "c:\\boot", "w", "n", "y"}));
  // The rejected answers were written all the same.
  EXPECT_EQ(d.pc.readFile("C:\\ONE\\SYSSWAP.DAT"),
            dosLines({"C", "C:\\ONE\\", "Cold Boot", "Y", "Y", "C:\\STK\\"}));
  // Not asked again, the stacked-drive answer stays from the first round.
  EXPECT_EQ(d.pc.readFile(kBootDat), dosLines({"D", "C:\\BOOT\\", "Warm Boot", "N", "Y", kNotPresent}));
  ASSERT_GE(d.shots.size(), 1u);
  EXPECT_EQ(d.shots[0].rows[0], kHeading);
  EXPECT_EQ(d.shots[0].rows[1], row(""));
  EXPECT_EQ(d.shots[0].rows[9], row("What is your Boot Drive? "));
  EXPECT_EQ(d.count("beep"), 1);
}

TEST(FirstRunDialog, ACommaInAnAnswerIsRefusedAndAskedAgain) {
  DialogRun d;
  d.run(typed({"c", "c:\\a,b"}) + "screen\n" + typed({"c:\\boot", "c", "n", "y"}));
  ASSERT_GE(d.shots.size(), 1u);
  EXPECT_EQ(d.shots[0].rows[10], row("What is the Drive:\\Directory of SysSWAP!  ? c:\\a,b"));
  EXPECT_EQ(d.shots[0].rows[11], row("Redo from start"));
  EXPECT_EQ(d.shots[0].rows[12], row("What is the Drive:\\Directory of SysSWAP!  ? "));
  EXPECT_EQ(d.pc.readFile(kBootDat), dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "", kNotPresent}));
}

// A quoted answer may hold a comma, but the settings file cannot: such an answer is asked again,
// and every answer taken reads back from the file as it was stored.
TEST(FirstRunDialog, AnAnswerTheSettingsFileCannotHoldIsAskedAgain) {
  DialogRun d;
  d.run(typed({"\",\"", "c"}) + "screen\n" +
        typed({"\"c:\\a,b\"", "c:\\boot", "c", "\" , \"", "y", "y", "\"c:\\s,t\"", "c:\\stk"}) +
        "screen\nline y\n");
  ASSERT_GE(d.shots.size(), 2u);
  EXPECT_EQ(d.shots[0].rows[9], row("What is your Boot Drive? \",\""));
  EXPECT_EQ(d.shots[0].rows[10], row("Redo from start"));
  EXPECT_EQ(d.shots[0].rows[11], row("What is your Boot Drive? c"));
  EXPECT_EQ(d.shots[1].rows[6], row("Stacker Path: C:\\STK\\"));  // the summary
  EXPECT_EQ(d.pc.readFile(kBootDat), dosLines({"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STK\\"}));
}

const std::string kHowToLeave =
    "Type another directory, or press Escape to leave with the settings untouched.";

TEST(FirstRunDialog, AnUnwritableHomeIsReportedAndAskedAgainUntilTheFileIsWritten) {
  DialogRun d;
  d.run(typed({"c", "c:\\nope", "w", "n"}) + "screen\nline c:\\gone\nscreen\nline c:\\boot\nscreen\nline y\n");
  ASSERT_GE(d.shots.size(), 3u);
  EXPECT_EQ(d.shots[0].rows[13], row("C:\\NOPE\\SYSSWAP.DAT cannot be written: Path not found"));
  EXPECT_EQ(d.shots[0].rows[14], row(kHowToLeave));
  EXPECT_EQ(d.shots[0].rows[15], row("What is the Drive:\\Directory of SysSWAP!  ? "));
  EXPECT_EQ(d.shots[1].rows[16], row("C:\\GONE\\SYSSWAP.DAT cannot be written: Path not found"));
  // The summary shows the home directory that took the file.
  EXPECT_EQ(d.shots[2].rows[2], row("SysSWAP! Path: C:\\BOOT\\"));
  EXPECT_EQ(d.pc.readFile(kBootDat), dosLines({"C", "C:\\BOOT\\", "Warm Boot", "N", "", kNotPresent}));
  EXPECT_FALSE(d.pc.fileExists("C:\\NOPE"));
}

// The way out when no directory takes the file: Escape at the question ends the program and
// leaves the settings file that start-up found as it was.
TEST(FirstRunDialog, EscapeAfterAWriteFailureEndsWithTheSettingsUntouched) {
  DialogRun d;
  d.pc.setEnvironment("SYSSWAP", "C:\\BOOT");
  const std::string settings = dosLines({"D", "C:\\BOOT\\", "Warm Boot", "N", "N", kNotPresent});
  d.pc.writeFile(kBootDat, settings);
  std::remove(d.pc.hostPath("C:\\BOOT\\SYSSWAP.CFG").c_str());  // what brings the dialog up
  d.run(typed({"c", "c:\\nope", "w", "n"}) + "key x\nkey ESC\n");
  EXPECT_EQ(d.pc.outcome().kind, Outcome::Kind::Exit);
  EXPECT_STREQ(d.pc.outcome().message.c_str(),
               "SysSWAP! ended: C:\\NOPE\\SYSSWAP.DAT cannot be written: Path not found. "
               "The settings were left as they were.");
  EXPECT_EQ(d.pc.readFile(kBootDat), settings);
  EXPECT_FALSE(d.pc.fileExists("C:\\SYSSWAP.DAT"));
  EXPECT_EQ(d.count("beep"), 0);
}

// Both callers: SYSSWAP unset (the dialog before any directory change) and SYSSWAP set without a
// settings file (the first-run trap: the dialog after the first change, then the read again).
TEST(FirstRunDialog, StartUpGoesOnIntoTheMenuAfterTheDialog) {
  const struct {
    const char* sysswap;
    int commandsBeforeDialog;
  } cases[] = {{"", 0}, {"C:\\BOOT", 2}};
  for (const auto& c : cases) {
    DialogRun d;
    if (*c.sysswap) d.pc.setEnvironment("SYSSWAP", c.sysswap);
    d.run("screen\n" + typed({"c", "c:\\boot", "c", "n", "y"}) + "screen\nkey ESC\n");
    EXPECT_EQ(d.count("command ", d.transcript.find("screen\n")), c.commandsBeforeDialog) << c.sysswap;
    const std::vector<std::string> expected = {"C:", "CD\\BOOT", "C:", "CD\\BOOT", "CLS"};
    EXPECT_EQ(d.pc.commands(), expected) << c.sysswap;
    ASSERT_GE(d.shots.size(), 2u);
    EXPECT_EQ(d.shots[0].rows[0], kHeading) << c.sysswap;
    EXPECT_EQ(d.shots[1].text(2, 33, 14), "SysSWAP! V.2.1") << c.sysswap;
    EXPECT_EQ(d.shots[1].text(20, 1, 8), "Note one") << c.sysswap;
    EXPECT_EQ(d.pc.outcome().kind, Outcome::Kind::Exit) << c.sysswap;
  }
}

// The main cycle in one run: no settings file, the dialog, the menu with its Stacker detection,
// F3 and the editor, the menu again, the switch onto boot and host drive, the restart.
TEST(FirstRunDialog, AFirstRunGoesOnThroughTheWholeMainCycle) {
  DialogRun d;
  d.pc.setEnvironment("SYSSWAP", "C:\\BOOT");
  d.pc.writeFile("C:\\BOOT\\WORK.BAT", "rem work\r\n");
  d.pc.writeFile("C:\\BOOT\\WORK.SYS", "files=30\r\n");
  d.pc.writeExecutable("C:\\STACKER\\STACKER", "#!/bin/sh\necho 'Stacker report'\necho 'Drive C: was drive D'\n");
  d.pc.writeFile("C:\\AUTOEXEC.BAT", "rem old\r\n");
  d.pc.writeFile("C:\\CONFIG.SYS", "files=20\r\n");
  d.pc.mapDrive('D');
  d.run(typed({"c", "c:\\boot", "c", "y", "y", "c:\\stacker", "y"}) + "screen\nkey F3\nkey 3\nline w\nkey 7\n" +
        "screen\nkey ENTER\n");
  EXPECT_EQ(d.pc.readFile(kBootDat), dosLines({"C", "C:\\BOOT\\", "Warm Boot", "Y", "Y", "C:\\STACKER\\"}));
  ASSERT_GE(d.shots.size(), 2u);
  for (const ScreenShot& menu : {d.shots[0], d.shots[1]}) {
    EXPECT_EQ(menu.text(2, 33, 14), "SysSWAP! V.2.1");
    EXPECT_EQ(menu.text(5, 28, 28), "Stacker Boot Drive is D.    ");
  }
  const std::vector<std::string> expected = {
      "C:", "CD\\BOOT", "C:", "CD\\BOOT",
      "C:\\STACKER\\STACKER>C:\\BOOT\\STACKER.SWX", "DEL STACKER.SWX >NUL",
      "C:\\STACKER\\STACKER>C:\\BOOT\\STACKER.SWX", "DEL STACKER.SWX >NUL",
      // The first switch on this PC keeps the user's own files as .1ST.
      "COPY C:\\AUTOEXEC.BAT C:\\BOOT\\AUTOEXEC.1ST >NUL", "COPY C:\\CONFIG.SYS C:\\BOOT\\CONFIG.1ST >NUL",
      "COPY C:\\AUTOEXEC.BAT C:\\BOOT\\AUTOEXEC.SWX >NUL", "COPY C:\\CONFIG.SYS C:\\BOOT\\CONFIG.SWX >NUL",
      "COPY C:\\BOOT\\WORK.BAT C:\\AUTOEXEC.BAT >NUL", "COPY C:\\BOOT\\WORK.SYS C:\\CONFIG.SYS >NUL",
      "COPY C:\\BOOT\\WORK.BAT D:\\AUTOEXEC.BAT >NUL", "COPY C:\\BOOT\\WORK.SYS D:\\CONFIG.SYS >NUL",
      "COPY C:\\BOOT\\WORK.BAT C:\\AUTOEXEC._SB >NUL", "COPY C:\\BOOT\\WORK.SYS C:\\CONFIG._SB >NUL"};
  EXPECT_EQ(d.pc.commands(), expected);
  EXPECT_EQ(d.pc.readFile("C:\\AUTOEXEC.BAT"), "rem work\r\n");
  // The restart type saved in the editor is for later runs; this one stays cold.
  EXPECT_EQ(d.pc.outcome().kind, Outcome::Kind::Restart);
  EXPECT_EQ(d.pc.outcome().restart, RestartKind::Cold);
}
}  // namespace
