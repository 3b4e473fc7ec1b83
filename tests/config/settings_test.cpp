// Reading and writing SYSSWAP.DAT.
#include "config/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/core_fixture.h"

namespace {
// Runs the settings file through its reader and writer and checks both against exact bytes. A test
// puts a file on the drive of a CoreFixture, and readFromBoot, run inside that core, leaves its
// outcome in these two variables for the expectations that follow. The tests of writing open the
// result on the host in binary mode, so that the CR LF pairs are compared too. The last test needs
// no core: it asks settingsFileHolds about single values.
std::vector<std::string> values;
std::string failure;

void readFromBoot(Program& p) {
  p.settings.homeDir = "C:\\BOOT\\";
  const Status s = p.rt.attempt([&] { readSettings(p.rt, p.settings); });
  failure = s.failed() ? s.error() : "";
  const Settings& r = p.settings;
  values = {r.bootDrive.c_str(),        r.homeDir.c_str(),          r.restartType.c_str(),
            r.stackerInstalled.c_str(), r.bootDriveStacked.c_str(), r.stackerDir.c_str()};
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> expected;  // empty: the read fails
};

const std::vector<std::string> kStandard = {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"};

TEST(Settings, FileBytesGiveSixValuesOrAFailure) {
  const Case cases[] = {
      {"six lines", "C\r\nC:\\BOOT\\\r\nCold Boot\r\nY\r\nY\r\nC:\\STACKER\\\r\n", kStandard},
      {"one line with commas", "C,C:\\BOOT\\,Cold Boot,Y,Y,C:\\STACKER\\", kStandard},
      {"last line without CR LF", "C\r\nC:\\BOOT\\\r\nCold Boot\r\nY\r\nY\r\nC:\\STACKER\\", kStandard},
      {"comma shifts the fields", "C\r\nC:\\BOOT\\\r\nCold,Boot\r\nY\r\nY\r\nC:\\STACKER\\\r\n",
       {"C", "C:\\BOOT\\", "Cold", "Boot", "Y", "Y"}},
      {"five lines", "C\r\nC:\\BOOT\\\r\nCold Boot\r\nY\r\nY\r\n", {}},
      {"seven lines", "C\r\nC:\\BOOT\\\r\nCold Boot\r\nY\r\nY\r\nC:\\STACKER\\\r\nextra\r\n", kStandard},
      {"blanks around values", "C\r\nC:\\BOOT\\\r\n  Warm Boot \r\n y\r\nN \r\nX\r\n",
       {"C", "C:\\BOOT\\", "Warm Boot", "y", "N", "X"}},
      {"empty second line", "C\r\n\r\nCold Boot\r\nN\r\nN\r\nX\r\n", {"C", "", "Cold Boot", "N", "N", "X"}},
      {"lone LF line ends", "C\nC:\\BOOT\\\nCold Boot\nN\nN\nX\n", {}},
      {"lone LFs dropped inside an item", "C\n\r\nC:\\BO\nOT\\\r\nCold Boot\r\nN\r\nN\r\nX\r\n",
       {"C", "C:\\BOOT\\", "Cold Boot", "N", "N", "X"}},
      {"1Ah ends the contents", "C\r\nC:\\BOOT\\\r\nCold Boot\r\nN\r\nN\r\n\x1A" "X\r\n", {}},
      {"1Ah after the sixth value", "C\r\nC:\\BOOT\\\r\nCold Boot\r\nN\r\nN\r\nX\r\n\x1A",
       {"C", "C:\\BOOT\\", "Cold Boot", "N", "N", "X"}},
      {"quoted value keeps its comma", "C\r\n\"C:\\A,B\\\"\r\nCold Boot\r\nN\r\nN\r\nX\r\n",
       {"C", "C:\\A,B\\", "Cold Boot", "N", "N", "X"}},
      {"text after a closing quote is dropped", "\"C\" junk,D\r\nE\r\nF\r\nG\r\nH\r\n",
       {"C", "D", "E", "F", "G", "H"}},
      {"unclosed quote runs to the line end", "\"C, D\r\nE\r\nF\r\nG\r\nH\r\nI\r\n",
       {"C, D", "E", "F", "G", "H", "I"}},
      {"only blanks left for the sixth", "C\r\nD\r\nE\r\nF\r\nG\r\n   ", {}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    CoreFixture core;
    core.writeFile("BOOT/SYSSWAP.DAT", c.bytes);
    core.run(readFromBoot);
    if (c.expected.empty()) {
      EXPECT_EQ(failure, "Input past end of file") << c.name;
    } else {
      EXPECT_EQ(failure, "") << c.name;
      EXPECT_EQ(values, c.expected) << c.name;
    }
  }
}

// Each value is held as long as a text can be: a longer line keeps its first 255 characters, and
// a value of 255 is written back whole. Any setting can come from a file edited by hand.
TEST(Settings, EveryValueHoldsTheLongestTextAndALongerLineIsCutThere) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += static_cast<char>('A' + i % 26);
  const std::string kept = line.substr(0, 255);
  for (size_t field = 0; field < kStandard.size(); ++field) {
    std::vector<std::string> lines = kStandard, expected = kStandard;
    lines[field] = line;
    expected[field] = kept;
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    CoreFixture core;
    core.writeFile("BOOT/SYSSWAP.DAT", bytes);
    core.run(readFromBoot);
    EXPECT_EQ(failure, "") << field;
    EXPECT_EQ(values, expected) << field;
    core.run([](Program& p) {
      p.settings.homeDir = "C:\\BOOT\\";
      writeSettings(p.rt, p.settings);
    });
    std::ifstream in(core.hostPath("BOOT/SYSSWAP.DAT"), std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    std::string expectedBytes;
    for (size_t i = 0; i < expected.size(); ++i) expectedBytes += (i == 1 ? "C:\\BOOT\\" : expected[i]) + "\r\n";
    EXPECT_EQ(written.str(), expectedBytes) << field;
  }
}

// The two messages tell a missing directory from a missing file: the first core has no BOOT at
// all, while OTHER.DAT in the second makes the directory exist.
TEST(Settings, AMissingFileOrDirectoryFails) {
  CoreFixture core;
  core.run(readFromBoot);
  EXPECT_EQ(failure, "Path not found");
  CoreFixture again;
  again.writeFile("BOOT/OTHER.DAT", "x");
  again.run(readFromBoot);
  EXPECT_EQ(failure, "File not found");
}

TEST(Settings, WrittenFileReadsBackIntoTheSameValuesAndHasExactBytes) {
  CoreFixture core;
  core.writeFile("NEW/KEEP.TXT", "");
  core.run([](Program& p) {
    p.settings = Settings{"D", "C:\\NEW\\", "Warm Boot", "", "N", "Stacker Not Present Or Not Found"};
    writeSettings(p.rt, p.settings);
    p.settings = Settings{};
    p.settings.homeDir = "C:\\NEW\\";
    readSettings(p.rt, p.settings);
    const Settings& r = p.settings;
    values = {r.bootDrive.c_str(),        r.homeDir.c_str(),          r.restartType.c_str(),
              r.stackerInstalled.c_str(), r.bootDriveStacked.c_str(), r.stackerDir.c_str()};
  });
  EXPECT_EQ(values, (std::vector<std::string>{"D", "C:\\NEW\\", "Warm Boot", "", "N",
                                              "Stacker Not Present Or Not Found"}));
  std::ifstream in(core.hostPath("NEW/SYSSWAP.DAT"), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "D\r\nC:\\NEW\\\r\nWarm Boot\r\n\r\nN\r\nStacker Not Present Or Not Found\r\n");
}

// What a line of the file gives back: a value holds when it reads back as itself. A 00h byte is
// a character like any other, so a comma after it still counts.
TEST(Settings, OnlyValuesThatReadBackAsThemselvesAreHeld) {
  const struct {
    std::string value;
    bool held;
  } cases[] = {
      {"", true},
      {"C:\\BOOT\\", true},
      {"Cold Boot", true},
      {"A\"", true},
      {std::string("A\0B", 3), true},
      {"A,B", false},
      {"\"A", false},
      {" A", false},
      {"A ", false},
      {"A\rB", false},
      {"A\nB", false},
      {"A\x1A", false},
      {std::string("A\0,", 3), false},
  };
  for (const auto& c : cases) {
    Text value;
    // Appended with its length, because a C string would end at the 00h byte and the last case
    // would be tested as a plain A.
    value.append(c.value.data(), static_cast<unsigned>(c.value.size()));
    EXPECT_EQ(settingsFileHolds(value), c.held) << c.value;
  }
}
}  // namespace
