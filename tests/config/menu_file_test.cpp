// The menu file loader: line rules, entry count and the line-count flag.
#include "config/menu_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/virtual_run.h"

namespace {
// Lines L1, L2, ... each ended by CR LF.
std::string numberedLines(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += "L" + std::to_string(i) + "\r\n";
  return out;
}

struct Loaded {
  int count;
  bool error;
};

void loadMenu(Program& p) { loadMenuFile(p.rt, p.menu); }

Loaded load(CoreFixture& f, const std::string& bytes) {
  f.writeFile("SYSSWAP.CFG", bytes);
  f.run(loadMenu);
  return {f.program().menu.count, f.program().menu.fileError};
}

TEST(MenuFile, EntryCountAndLineCountFlag) {
  struct Case {
    const char* what;
    std::string bytes;
    int entries;
    bool error;
  };
  const std::string six = numberedLines(6);
  const Case cases[] = {
      {"six lines", six, 2, false},
      {"one CR LF too many", six + "\r\n", 2, true},
      {"seven lines", numberedLines(7), 2, true},
      {"eight lines", numberedLines(8), 2, true},
      {"last line without CR LF", six.substr(0, six.size() - 2), 2, false},
      {"empty file", "", 0, false},
      {"one line", numberedLines(1), 0, true},
      {"two lines", numberedLines(2), 0, true},
      {"empty lines count", "\r\n\r\n\r\n", 1, false},
      {"lone LF line ends", "A\nB\nC\nD\nE\nF\n", 0, true},
      {"1Ah after the last CR LF", six + "\x1A", 2, false},
      {"1Ah ends the contents", numberedLines(3) + "\x1A" + "more\r\n", 1, false},
      {"99 lines", numberedLines(99), 33, false},
      {"100 lines", numberedLines(100), 33, true},
      {"101 lines", numberedLines(101), 33, true},
      {"300 lines", numberedLines(300), 33, true},
  };
  for (const Case& c : cases) {
    CoreFixture f;
    const Loaded got = load(f, c.bytes);
    EXPECT_EQ(got.count, c.entries) << c.what;
    EXPECT_EQ(got.error, c.error) << c.what;
  }
}

TEST(MenuFile, FieldsComeFromTheirLinesFileBaseTrimmedOnly) {
  CoreFixture f;
  load(f, "  C:\\BOOT\\WORK  \r\n  Office  \r\n  a note  \r\n"
          "GAMES\r\nline\nwith LF\r\nLF then CR:\n\rstays text\r\n");
  const MenuList& menu = f.program().menu;
  ASSERT_EQ(menu.count, 2);
  EXPECT_STREQ(menu.entry(1).fileBase.c_str(), "C:\\BOOT\\WORK");
  EXPECT_STREQ(menu.entry(1).title.c_str(), "  Office  ");
  EXPECT_STREQ(menu.entry(1).note.c_str(), "  a note  ");
  EXPECT_STREQ(menu.entry(2).fileBase.c_str(), "GAMES");
  EXPECT_STREQ(menu.entry(2).title.c_str(), "line\nwith LF");
  EXPECT_STREQ(menu.entry(2).note.c_str(), "LF then CR:\n\rstays text");
}

TEST(MenuFile, TheLastCompleteEntryOfAnOverlongFileIsLines97To99) {
  CoreFixture f;
  load(f, numberedLines(101));
  const MenuList& menu = f.program().menu;
  EXPECT_STREQ(menu.entry(33).fileBase.c_str(), "L97");
  EXPECT_STREQ(menu.entry(33).note.c_str(), "L99");
}

TEST(MenuFile, ALaterLoadReplacesTheEntriesButNeverClearsTheFlag) {
  CoreFixture f;
  EXPECT_EQ(load(f, numberedLines(10)).count, 3);
  const Loaded second = load(f, numberedLines(3));
  EXPECT_EQ(second.count, 1);
  EXPECT_TRUE(second.error);
}

// Numbers outside the list read as an empty entry, whatever an earlier, longer load or the lines
// of an unfinished group left in the kept entries.
TEST(MenuFile, NumbersOutsideTheListReadAsAnEmptyEntry) {
  CoreFixture f;
  load(f, dosLines({"BASE1", "Title 1", "Note 1", "BASE2", "Title 2", "Note 2"}));
  ASSERT_EQ(load(f, dosLines({"FIRST", "First", "Only", "HALF", "Half a group"})).count, 1);
  const MenuList& menu = f.program().menu;
  for (int n : {0, -1, 2, 3, kMenuEntryCapacity + 1}) {
    const MenuEntry e = menu.entry(n);
    EXPECT_EQ(e.fileBase.length() + e.title.length() + e.note.length(), 0u) << n;
    EXPECT_STREQ(e.fileBase.c_str(), "") << n;
    EXPECT_STREQ(e.title.c_str(), "") << n;
    EXPECT_STREQ(e.note.c_str(), "") << n;
    EXPECT_FALSE(e.fileBaseUnsafe || e.fileBaseNamesDevice) << n;
  }
  EXPECT_STREQ(menu.entry(1).title.c_str(), "First");
}

// Past its entries, the table is lent to the children the program runs, which write over it (the
// virtual PC's children do): every field still reads as its line cut to its capacity, for menus up
// to the fullest one with the longest lines. From the first COPY of a switch only the list is
// kept, and what that frees is lent too.
TEST(MenuFile, EntriesStayWholeWhileWhatTheyLeaveIsLentAndWrittenOver) {
  struct Case {
    const char* name;
    int entries;
    size_t lineLength;  // of entry n's lines: the length less n % 3, to vary them
  };
  const Case cases[] = {
      {"no entries", 0, 0},
      {"a typical menu", 2, 30},
      {"empty lines", 3, 0},
      {"the fullest menu, every line at its longest", kMenuEntryCapacity, 255},
  };
  for (const Case& c : cases) {
    CoreFixture f;
    std::vector<std::string> lines;
    for (int n = 1; n <= c.entries; ++n) {
      const auto text = [&](char first) {
        const size_t length = c.lineLength > size_t(n % 3) ? c.lineLength - n % 3 : 0;
        std::string t(length, static_cast<char>('a' + n % 26));
        if (!t.empty()) t[0] = first;
        return t;
      };
      // Every fourth base has a blank in it, and the one after it names a device.
      const std::string base = n % 4 == 3 ? "A B" : n % 4 == 0 ? "C:\\BOOT\\CON" : text('B');
      for (const std::string& line : {base, text('T'), text('N')}) lines.push_back(line);
    }
    const auto field = [&](int n, int line, size_t capacity) {
      return lines[3 * (n - 1) + line].substr(0, capacity);
    };
    const auto lentAfter = [&](size_t entryBytes) { return sizeof(MenuTable) - entryBytes; };
    const MenuList& menu = f.program().menu;
    const auto expectWhole = [&](const char* when) {
      size_t kept = 0;
      for (int n = 1; n <= c.entries; ++n) {
        const MenuEntry e = menu.entry(n);
        const std::string base = field(n, 0, kMenuFileBaseCapacity);
        EXPECT_EQ(e.fileBase.text(), base.c_str()) << c.name << when << n;
        EXPECT_EQ(e.fileBaseUnsafe, n % 4 == 3) << c.name << when << n;
        EXPECT_EQ(e.fileBaseNamesDevice, n % 4 == 0 && n > 0) << c.name << when << n;
        EXPECT_EQ(e.title.text(), field(n, 1, kMenuTitleCapacity).c_str()) << c.name << when << n;
        EXPECT_EQ(e.note.text(), field(n, 2, kMenuNoteCapacity).c_str()) << c.name << when << n;
        kept += 1 + e.fileBase.length() + e.title.length() + e.note.length() + 6;
      }
      EXPECT_EQ(f.machine.bytesLent(), lentAfter(kept)) << c.name << when;
    };
    ASSERT_EQ(load(f, dosLines(lines)).count, c.entries) << c.name;
    f.machine.childRuns();
    expectWhole(" read");

    f.run([](Program& p) { keepOnlyTheList(p.rt, p.menu); });
    f.machine.childRuns();
    size_t kept = 0;
    for (int n = 1; n <= c.entries; ++n) {
      const MenuEntry e = menu.entry(n);
      EXPECT_EQ(e.title.text(), field(n, 1, kMenuListTitleColumns).c_str()) << c.name << n;
      EXPECT_EQ(e.note.text(), field(n, 2, kMenuNoteCapacity).c_str()) << c.name << n;
      EXPECT_EQ(e.fileBase.length(), 0u) << c.name << n;
      kept += e.title.length() + e.note.length() + 7;
    }
    EXPECT_EQ(f.machine.bytesLent(), lentAfter(kept)) << c.name;

    // Read again, the entries are whole once more.
    ASSERT_EQ(load(f, dosLines(lines)).count, c.entries) << c.name;
    f.machine.childRuns();
    expectWhole(" read again");
  }
}

// A child that left a resident program in the lent memory keeps it: the run ends there, before
// anything could read what that program now holds.
TEST(MenuFile, LentMemoryThatCannotBeHadBackEndsTheRunBeforeTheMenuIsRead) {
  CoreFixture f;
  load(f, dosLines({"BASE1", "Title 1", "Note 1"}));
  f.run([](Program& p) { keepOnlyTheList(p.rt, p.menu); });
  f.machine.keepLentMemoryTaken();
  const Outcome outcome = f.run(loadMenu);
  EXPECT_STREQ(outcome.message.c_str(),
               "SysSWAP! ended: Out of memory: the memory SysSWAP! lent to DOS is held by another "
               "program now.");
  EXPECT_EQ(f.program().menu.count, 0);
  EXPECT_GT(f.machine.bytesLent(), 0u);
}

TEST(MenuFile, AMenuFileStillMissingAfterTheDialogEndsTheRunWithWhatToCheck) {
  VirtualRun run;
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT",
                dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "N", "Stacker Not Present Or Not Found"}));
  // The first-run dialog, answered once: boot drive, home directory, restart type, Stacker, confirm.
  run.run("line C\nline C:\\BOOT\nline C\nline N\nline Y\n");
  EXPECT_EQ(run.outcome().kind, Outcome::Kind::Exit);
  const std::string message = run.outcome().message.c_str();
  EXPECT_NE(message.find("SYSSWAP.CFG in the home directory"), std::string::npos) << message;
  EXPECT_NE(message.find("SYSSWAP.DAT"), std::string::npos) << message;
  EXPECT_NE(message.find("SYSSWAP setting"), std::string::npos) << message;
  EXPECT_EQ(run.commands().size(), 4u);  // start-up's four, no switch
}
}  // namespace

// The other side of the file base's limit (the refusals past it are shown by the switch's tests):
// the longest base a COPY line can carry is passed on whole.
TEST(MenuFile, AFileBaseAsLongAsItsCopyLineHoldsIsSwitchedWhole) {
  const std::string base = "C:\\BOOT\\" + std::string(86, 'L');
  ASSERT_EQ(base.size(), 94u);
  VirtualRun run;
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT",
                dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "N", "Stacker Not Present Or Not Found"}));
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({base, "Long", "Note"}));
  run.writeFile(base + ".BAT", "rem long batch\r\n");
  run.writeFile(base + ".SYS", "rem long config\r\n");
  run.writeFile("C:\\AUTOEXEC.BAT", "rem old batch\r\n");
  run.writeFile("C:\\CONFIG.SYS", "rem old config\r\n");
  run.writeFile("C:\\BOOT\\AUTOEXEC.1ST", "rem first batch\r\n");
  run.writeFile("C:\\BOOT\\CONFIG.1ST", "rem first config\r\n");
  run.run("key ENTER\n");
  const std::string line = "COPY " + base + ".BAT C:\\AUTOEXEC.BAT >NUL";
  ASSERT_EQ(line.size(), static_cast<size_t>(kCommandLineLimit));
  const auto commands = run.commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), line), commands.end());
  EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem long batch\r\n");
}
