// The switch journal and what it keeps safe: a journal that cannot be put back keeps every
// switch from writing over the backups, whether a start-up file is there is decided at its
// backup, the first copies are made as a pair, and the boot-menu form always restarts.
#include "switching/switch_journal.h"

#include <gtest/gtest.h>

#include <string>

#include "support/interpreter_pc.h"
#include "support/virtual_run.h"
#include "switching/switch_fixture.h"

namespace {
using namespace switch_pc;

// A switch to GAMES cut after AUTOEXEC.BAT: the journal, the backups of the files before, and a
// CONFIG.SYS that cannot be written (read-only), so that putting back cannot be shown to work.
TEST(SwitchJournal, AJournalThatCannotBePutBackStaysAndEverySwitchIsRefused) {
  VirtualRun run;
  install(run);
  run.writeFile("C:\\BOOT\\SYSSWAP.JNL", "2C-YY\r\nC:\\BOOT\\GAMES\r\n2 Games\r\n");
  run.writeFile("C:\\BOOT\\AUTOEXEC.SWX", "rem old batch\r\n");
  run.writeFile("C:\\BOOT\\CONFIG.SWX", "rem old config\r\n");
  run.writeFile("C:\\AUTOEXEC.BAT", "rem GAMES batch\r\n");
  run.writeFile("C:\\CONFIG.SYS", "rem half a GAMES con");
  chmod(run.hostPath("C:\\CONFIG.SYS").c_str(), 0444);
  const auto shots = VirtualRun::screens(run.run("screen\nkey ESC\nkey ENTER\nscreen\nkey ESC\n"));
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].text(10, 5, 45), "The last switch, to 2 Games, was cut short.  ");
  EXPECT_EQ(shots[0].text(12, 5, 34), "Some start-up files could not be p");
  EXPECT_EQ(shots[0].text(15, 5, 65),
            "C:\\CONFIG.SYS     its previous contents are in C:\\BOOT\\CONFIG.SWX");
  EXPECT_EQ(shots[1].text(21, 1, 79),
            "Put back the last switch's files, then delete SYSSWAP.JNL - nothing was changed");
  // What was put back stays; nothing was written over the backups, which hold the only copies.
  EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem old batch\r\n");
  EXPECT_EQ(run.readFile("C:\\BOOT\\CONFIG.SWX"), "rem old config\r\n");
  EXPECT_TRUE(run.fileExists("C:\\BOOT\\SYSSWAP.JNL"));
  for (const std::string& c : copies(run)) EXPECT_EQ(c.find(".SWX >NUL"), std::string::npos) << c;
  EXPECT_EQ(run.outcome().files, Outcome::Files::Uncertain);
}

// Row 21 after a start that found a journal: a long title gives way, never the words that say
// what the switch had done.
TEST(SwitchJournal, TheNoteOfAJournalFoundKeepsItsEndingWhateverTheTitle) {
  struct Case {
    const char* journalHead;
    const char* shown;
  };
  const std::string title = "Games with the sound card and CD";  // the list's 32 columns
  const Case cases[] = {
      {"1C-", "The last switch, to 12 Games with the soun, was cut short - nothing was changed"},
      {"2C-YY", "The last switch, to 12 Games with the sound card and CD, had completed"},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run);
    run.writeFile("C:\\BOOT\\SYSSWAP.JNL",
                  std::string(c.journalHead) + "\r\nC:\\BOOT\\GAMES\r\n12 " + title + "\r\n");
    if (c.journalHead[0] == '2') {  // the pair GAMES is whole in force
      run.writeFile("C:\\AUTOEXEC.BAT", run.readFile("C:\\BOOT\\GAMES.BAT"));
      run.writeFile("C:\\CONFIG.SYS", run.readFile("C:\\BOOT\\GAMES.SYS"));
    }
    const auto shots = VirtualRun::screens(run.run("screen\nkey ESC\n"));
    ASSERT_EQ(shots.size(), 2u) << c.journalHead;  // the menu, and the screen at the end
    const std::string shown(c.shown);
    EXPECT_EQ(shots[0].text(21, 1, static_cast<int>(shown.size())), shown) << c.journalHead;
    EXPECT_FALSE(run.fileExists("C:\\BOOT\\SYSSWAP.JNL")) << c.journalHead;
  }
}

// Only when neither is there: one left alone is not joined by a copy of another time.
TEST(SwitchJournal, TheFirstCopiesAreMadeAsAPairOrNotAtAll) {
  struct Case {
    bool batchCopy, configCopy;
    bool made;
  };
  const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    VirtualRun run;
    install(run);
    const std::string what = std::string(c.batchCopy ? "AUTOEXEC.1ST" : "") + (c.configCopy ? "CONFIG.1ST" : "");
    if (!c.batchCopy) std::remove(run.hostPath("C:\\BOOT\\AUTOEXEC.1ST").c_str());
    if (!c.configCopy) std::remove(run.hostPath("C:\\BOOT\\CONFIG.1ST").c_str());
    run.run("key ENTER\n");
    EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem WORK batch\r\n") << what;
    EXPECT_EQ(run.fileExists("C:\\BOOT\\AUTOEXEC.1ST"), c.made || c.batchCopy) << what;
    EXPECT_EQ(run.fileExists("C:\\BOOT\\CONFIG.1ST"), c.made || c.configCopy) << what;
    if (c.made) EXPECT_EQ(run.readFile("C:\\BOOT\\CONFIG.1ST"), "rem old config\r\n") << what;
    if (c.batchCopy) EXPECT_EQ(run.readFile("C:\\BOOT\\AUTOEXEC.1ST"), "rem first batch\r\n") << what;
    EXPECT_FALSE(run.fileExists("C:\\BOOT\\SYSSWAP.JNL")) << what;
  }
}

// Writes C:\CONFIG.SYS as the first backup's COPY runs (after the checks found none), and makes
// the COPY onto C:\CONFIG.SYS write nothing, so that the switch fails and puts back.
class MeddlingInterpreter final : public CommandInterpreter {
 public:
  MeddlingInterpreter(CommandInterpreter& inner, VirtualRun& files) : inner_(inner), files_(files) {}
  Status runCommand(const Text& line) override {
    const std::string text = line.c_str();
    if (text.rfind("COPY C:\\AUTOEXEC.BAT ", 0) == 0)
      files_.writeFile("C:\\CONFIG.SYS", "rem written meanwhile\r\n");
    if (text == "COPY C:\\BOOT\\WORK.SYS C:\\CONFIG.SYS >NUL") return Status();
    return inner_.runCommand(line);
  }

 private:
  CommandInterpreter& inner_;
  VirtualRun& files_;
};

TEST(SwitchJournal, WhetherAStartUpFileIsThereIsDecidedAtItsBackup) {
  VirtualRun files;
  install(files);
  std::remove(files.hostPath("C:\\CONFIG.SYS").c_str());
  InterpreterPc pc(files);
  MeddlingInterpreter interpreter(pc.host, files);
  pc.run(interpreter);
  // Backed up as it was then, and put back from there: not taken for absent and deleted.
  EXPECT_EQ(files.readFile("C:\\BOOT\\CONFIG.SWX"), "rem written meanwhile\r\n");
  EXPECT_EQ(files.readFile("C:\\CONFIG.SYS"), "rem written meanwhile\r\n");
  EXPECT_EQ(files.readFile("C:\\AUTOEXEC.BAT"), "rem old batch\r\n");
  EXPECT_EQ(pc.console.rowText(12).substr(4, 68),
            "The start-up files in force were put back and checked byte for byte.");
}

// SYSSWAP /T:n in AUTOEXEC.BAT: back in DOS, COMMAND.COM would read on in the replaced file.
TEST(SwitchJournal, FromTheBootMenuASwitchAlwaysRestarts) {
  VirtualRun run;
  install(run);
  run.setTimeout(5);
  const auto shots = VirtualRun::screens(run.run("key F2\nscreen\nkey ENTER\n"));
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(24, 32, 22), " Copy Files, Reboot   ");
  EXPECT_EQ(run.outcome().kind, Outcome::Kind::Restart);
  EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem WORK batch\r\n");
}
}  // namespace
