// Bad input, end to end through the sysswap-headless binary: odd settings files, menu files,
// SYSSWAP values, answers and file bases. Each ends as the program defines it, and no file on the
// drive changes unless the run switched (or a confirmed first-run dialog wrote its settings).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "hardening/hardening_pc.h"

// Runs the headless program once for each bad input and judges it from outside. badInputs lists
// the cases; for each one the test builds a standard PC, applies the file changes, takes a
// snapshot of the drive and hands script and environment to runHeadless, which starts a child
// process and collects its transcript. The last line and the screens of that transcript show how
// the run ended. A second snapshot is then compared with what expectedFiles works out from the
// first, so an unexpected change to the drive's files is noticed.
extern char** environ;

namespace {
// Selects the checks made on a run. Only Switched and Configured let the drive differ from its
// first snapshot. The transcript's last line alone cannot separate Menu, Refused and Trap, which
// all finish with "exit 0", so those cases lean on the text in `shows`.
enum class Ending {
  Menu,        // the menu was shown; Escape went back to DOS
  Dialog,      // the first-run dialog is waiting for its first answer when the script ends
  Configured,  // the first-run dialog was answered: SYSSWAP.DAT holds `settings`
  Refused,     // the switch refused the pair: nothing was changed
  Switched,    // the pair of C:\BOOT\WORK is installed and the machine restarts
  Trap,        // a TRAP01 or TRAP02 screen ended the program
  Unswitched,  // the run ended without a switch and without a COPY run
};

using FileChange = std::pair<std::string, std::optional<std::string>>;  // DOS path, bytes or gone

// One row of the table. The members without a default come first, so a row can stop after `shows`;
// only a Configured row has to go on to `settings`, with an empty `absent` before it.
struct BadInput {
  const char* name;
  std::vector<FileChange> files;  // over the standard PC
  // Unset and empty are different cases: nullopt leaves the variable out of the child's
  // environment, an empty string passes SYSSWAP= with nothing after it.
  std::optional<std::string> sysswap;  // the SYSSWAP setting, if any
  std::string script;
  Ending ending;
  std::string shows;   // a text some screen of the run shows
  std::string absent = "";  // a text no screen shows
  std::string settings = "";  // Configured: the settings file written
};

const std::optional<std::string> kHome = std::string("C:\\BOOT");
const char* const kEscape = "screen\nkey ESC\n";
// Enter picks the first entry. After a switch the run ends with the restart; after a refusal the
// message is on the screen that is taken next, and Escape then leaves the menu.
const char* const kEnter = "key ENTER\nscreen\nkey ESC\n";
const char* const kSettingsPath = "C:\\BOOT\\SYSSWAP.DAT";
const char* const kMenuPath = "C:\\BOOT\\SYSSWAP.CFG";

// Values go in raw, without quoting, so a case can put a comma or a quote in the file. home is a
// std::string because one case has a NUL byte in it, which a const char* would cut off.
std::string settingsLines(const char* drive, const std::string& home, const char* restart,
                          const char* installed = "N", const char* stacked = "N",
                          const std::string& stackerDir = "Stacker Not Present Or Not Found") {
  return dosLines({drive, home, restart, installed, stacked, stackerDir});
}

std::string menuLines(const std::string& fileBase, const std::string& title,
                      const std::string& note) {
  return dosLines({fileBase, title, note, "C:\\BOOT\\GAMES", "Games", "Sound card"});
}

// `count` lines of entries "Entry N" with the WORK pair.
std::string manyLines(int count) {
  std::vector<std::string> lines;
  // 101 lines make 33 whole entries (99 lines) and two lines over: i = 99 and i = 100 are the file
  // base and title of an Entry 34 without its note. 150 lines would be 50 entries.
  for (int i = 0; i < count; ++i) {
    const int entry = i / 3 + 1;
    lines.push_back(i % 3 == 0 ? "C:\\BOOT\\WORK"
                               : (i % 3 == 1 ? "Entry " + std::to_string(entry) : "Note"));
  }
  return dosLines(lines);
}

std::string repeated(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

// What the dialog writes for the answers C, C:\BOOT, C, N and Y: the directory gains its final
// backslash, the second C becomes Cold Boot, and with no Stacker the fifth value stays empty.
const std::string kConfigured = settingsLines("C", "C:\\BOOT\\", "Cold Boot", "N", "");

std::vector<BadInput> badInputs() {
  // Built by count, because a string made from a literal holding just a NUL would be empty.
  const std::string nul(1, '\0');
  // Several rows depend on exact lengths. The long title is 6 + 194 characters, and 32 columns
  // leave "Title " and 26 letters, so 27 in a row must not be on a screen. The 150-line menu gets
  // 40 Down keys, more than the 32 steps from Entry 1 to Entry 33. The file base of 90 letters has
  // its .BAT and .SYS put on the drive, so that the run does not stop merely because the pair is
  // missing.
  return {
      // ---- The settings file ----
      {"settings on one line with commas",
       {{kSettingsPath, std::string("C,C:\\BOOT\\,Cold Boot,N,N,Stacker Not Present")}}, kHome,
       kEscape, Ending::Menu, "Office"},
      {"a comma inside a value shifts the later fields",
       {{kSettingsPath, settingsLines("C", "C:\\BOOT\\", "Cold,Boot")}}, kHome, kEnter,
       Ending::Switched, ""},
      {"quoted values", {{kSettingsPath, "\"C\"\r\n\"C:\\BOOT\\\"\r\n\"Cold Boot\"\r\nN\r\nN\r\nX\r\n"}},
       kHome, kEnter, Ending::Switched, ""},
      {"a quoted value keeps its comma",
       {{kSettingsPath, settingsLines("C", "C:\\BOOT\\", "\"Warm, Boot\"")}}, kHome, kEscape,
       Ending::Menu, "Warm, Boot"},
      {"an unclosed quote ends at the line end",
       {{kSettingsPath, "\"C\r\nC:\\BOOT\\\r\nCold Boot\r\nN\r\nN\r\nX\r\n"}}, kHome, kEnter,
       Ending::Switched, ""},
      {"lone LF line ends run the values together",
       {{kSettingsPath, "C\nC:\\BOOT\\\nCold Boot\nN\nN\nX\n"}}, kHome, "", Ending::Dialog, ""},
      {"1Ah before the fourth value",
       {{kSettingsPath, "C\r\nC:\\BOOT\\\r\nCold Boot\r\n\x1AN\r\nN\r\nX\r\n"}}, kHome, "",
       Ending::Dialog, ""},
      {"1Ah after the sixth value", {{kSettingsPath, standardSettings() + "\x1A" + "garbage"}}, kHome,
       kEscape, Ending::Menu, "Office"},
      {"binary bytes as the boot drive",
       {{kSettingsPath, settingsLines("\x01\xFE\x7F", "C:\\BOOT\\", "Cold Boot")}}, kHome, kEnter,
       Ending::Refused, "in SYSSWAP.DAT is not a letter"},
      {"a NUL byte in the home directory",
       {{kSettingsPath, settingsLines("C", "C:\\BO" + nul + "OT\\", "Cold Boot")}}, kHome, "",
       Ending::Dialog, ""},
      {"a 10,000-character home directory",
       {{kSettingsPath, settingsLines("C", "C:\\" + std::string(9997, 'H'), "Cold Boot")}}, kHome, "",
       Ending::Dialog, ""},
      {"a 10,000-character first line",
       {{kSettingsPath, settingsLines(std::string(10000, 'C').c_str(), "C:\\BOOT\\", "Cold Boot")}},
       kHome, kEnter, Ending::Refused, "in SYSSWAP.DAT is not a letter"},
      {"a 10,000-character Stacker directory that is not used",
       {{kSettingsPath, settingsLines("C", "C:\\BOOT\\", "Cold Boot", "N", "N",
                                      std::string(10000, 'S'))}},
       kHome, kEscape, Ending::Menu, "Office"},
      {"five values", {{kSettingsPath, dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "N"})}}, kHome,
       "", Ending::Dialog, ""},
      {"an empty settings file", {{kSettingsPath, std::string()}}, kHome, "", Ending::Dialog, ""},
      {"lower-case y is no Stacker",
       {{kSettingsPath, settingsLines("C", "C:\\BOOT\\", "Cold Boot", "y", "Y", "C:\\STACKER\\")}},
       kHome, kEnter, Ending::Switched, ""},

      // ---- The menu file ----
      {"an empty menu file", {{kMenuPath, std::string()}}, kHome, kEnter, Ending::Menu,
       "PRESS THE ESCAPE KEY", "Error in SysSWAP.CFG"},
      {"a menu file of one line", {{kMenuPath, dosLines({"C:\\BOOT\\WORK"})}}, kHome, kEnter,
       Ending::Menu, "Error in SysSWAP.CFG"},
      {"a menu file of two lines", {{kMenuPath, dosLines({"C:\\BOOT\\WORK", "Office"})}}, kHome,
       kEnter, Ending::Menu, "Error in SysSWAP.CFG"},
      {"a menu file of 101 lines", {{kMenuPath, manyLines(101)}}, kHome, kEscape, Ending::Menu,
       "Error in SysSWAP.CFG"},
      {"a menu file of 150 lines keeps 33 entries", {{kMenuPath, manyLines(150)}}, kHome,
       repeated("key DOWN\n", 40) + kEscape, Ending::Menu, "Entry 33", "Entry 34"},
      {"a 200-character title is cut to 32 columns",
       {{kMenuPath, menuLines("C:\\BOOT\\WORK", "Title " + std::string(194, 't'), "Note")}}, kHome,
       kEscape, Ending::Menu, "Title " + std::string(26, 't') + " ", std::string(27, 't')},
      {"an 81-character note is reached by a move",
       {{kMenuPath, dosLines({"C:\\BOOT\\WORK", "Office", "Note", "C:\\BOOT\\GAMES", "Games",
                              std::string(81, 'n')})}},
       kHome, "key DOWN\n", Ending::Trap, "ENDING PROGRAM AT TRAP01"},
      {"a 10,000-character note is reached by a move back",
       {{kMenuPath, menuLines("C:\\BOOT\\WORK", "Office", std::string(10000, 'n'))}}, kHome,
       "key DOWN\nkey UP\n", Ending::Trap, "ENDING PROGRAM AT TRAP02"},
      {"NUL bytes in a title", {{kMenuPath, menuLines("C:\\BOOT\\WORK", "Of" + nul + "fice", "")}},
       kHome, kEnter, Ending::Switched, ""},
      {"lone CR line ends", {{kMenuPath, std::string("C:\\BOOT\\WORK\rOffice\rNote\r")}}, kHome,
       kEnter, Ending::Switched, ""},
      {"lone LF line ends make one line",
       {{kMenuPath, std::string("C:\\BOOT\\WORK\nOffice\nNote\n")}}, kHome, kEnter, Ending::Menu,
       "Error in SysSWAP.CFG"},
      {"a NUL byte in a file base", {{kMenuPath, menuLines("C:\\BOOT\\WO" + nul + "RK", "Office", "")}},
       kHome, kEnter, Ending::Refused, "is not a valid file name"},
      {"1Ah after the last line adds none",
       {{kMenuPath, menuLines("C:\\BOOT\\WORK", "Office", "Note") + "\x1A\r\n"}}, kHome, kEscape,
       Ending::Menu, "Office", "Error in SysSWAP.CFG"},

      // ---- SYSSWAP ----
      {"SYSSWAP not set", {}, std::nullopt, "", Ending::Dialog, ""},
      {"SYSSWAP empty", {}, std::string(), "", Ending::Dialog, ""},
      {"SYSSWAP a root directory", {}, std::string("C:\\"), "", Ending::Dialog, ""},
      {"SYSSWAP of 200 characters", {}, "C:\\" + std::string(197, 'B'), "", Ending::Dialog, ""},
      {"SYSSWAP in lower case", {}, std::string("c:\\boot"), kEscape, Ending::Menu, "Office"},
      {"SYSSWAP with a blank", {}, std::string("C:\\MY BOOT"), "", Ending::Dialog, ""},
      {"SYSSWAP with redirection", {}, std::string("C:\\BOOT>C:\\OUT"), "", Ending::Dialog, ""},

      // ---- Answers to the first-run dialog ----
      {"a comma in an answer is typed again",
       {{kSettingsPath, std::nullopt}}, kHome,
       "line C\nline C:\\BO,OT\nscreen\nline C:\\BOOT\nline C\nline N\nline Y\nscreen\nkey ESC\n",
       Ending::Configured, "Redo from start", "", kConfigured},
      {"text after a closing quote is typed again",
       {{kSettingsPath, std::nullopt}}, kHome,
       "line \"C\" x\nscreen\nline C\nline C:\\BOOT\nline C\nline N\nline Y\nscreen\nkey ESC\n",
       Ending::Configured, "Redo from start", "", kConfigured},
      {"a quoted answer keeps its comma: that directory cannot take the file",
       {{kSettingsPath, std::nullopt}}, kHome,
       "line C\nline \"C:\\A,B\"\nline C\nline N\nscreen\nline C:\\BOOT\nline Y\nscreen\nkey ESC\n",
       Ending::Configured, "cannot be written", "", kConfigured},
      {"blanks and lower case in answers",
       {{kSettingsPath, std::nullopt}}, kHome,
       "line   c  \nline   c:\\boot  \nline w\nline n\nline y\nscreen\nkey ESC\n", Ending::Configured,
       "Office", "", settingsLines("C", "C:\\BOOT\\", "Warm Boot", "N", "")},

      // ---- File bases ----
      {"a file base with a blank", {{kMenuPath, menuLines("C:\\BOOT\\MY WORK", "Office", "")}}, kHome,
       kEnter, Ending::Refused, "is not a valid file name"},
      {"a file base with >", {{kMenuPath, menuLines("C:\\BOOT\\WORK>C:\\X", "Office", "")}}, kHome,
       kEnter, Ending::Refused, "is not a valid file name"},
      {"a file base with <", {{kMenuPath, menuLines("C:\\BOOT\\WORK<C:\\X", "Office", "")}}, kHome,
       kEnter, Ending::Refused, "is not a valid file name"},
      {"a file base with |", {{kMenuPath, menuLines("C:\\BOOT\\WORK|DEL", "Office", "")}}, kHome,
       kEnter, Ending::Refused, "is not a valid file name"},
      {"an empty file base", {{kMenuPath, menuLines("", "Office", "")}}, kHome, kEnter,
       Ending::Refused, "Entry 1 (Office) has no file base"},
      {"a file base of blanks", {{kMenuPath, menuLines("     ", "Office", "")}}, kHome, kEnter,
       Ending::Refused, "Entry 1 (Office) has no file base"},
      {"a file base without its pair", {{kMenuPath, menuLines("C:\\BOOT\\NONE", "Office", "")}}, kHome,
       kEnter, Ending::Refused, "C:\\BOOT\\NONE.BAT not found"},
      {"a file base whose .SYS is missing", {{"C:\\BOOT\\WORK.SYS", std::nullopt}}, kHome, kEnter,
       Ending::Refused, "C:\\BOOT\\WORK.SYS not found"},
      {"a file base in lower case", {{kMenuPath, menuLines("c:\\boot\\work", "Office", "")}}, kHome,
       kEnter, Ending::Switched, ""},
      {"a relative file base", {{kMenuPath, menuLines("WORK", "Office", "")}}, kHome, kEnter,
       Ending::Switched, ""},
      {"a file base too long for the COPY lines",
       {{kMenuPath, menuLines("C:\\BOOT\\" + std::string(90, 'L'), "Office", "")},
        {"C:\\BOOT\\" + std::string(90, 'L') + ".BAT", std::string("REM long\r\n")},
        {"C:\\BOOT\\" + std::string(90, 'L') + ".SYS", std::string("REM long\r\n")}},
       kHome, kEnter, Ending::Unswitched, ""},
  };
}

struct Process {
  // Stays -1 when the child cannot be started; its low bits are then all set, which WIFEXITED does
  // not take for a normal exit, so the test fails.
  int status = -1;
  std::string out;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs sysswap-headless on the script with exactly the environment given.
Process runHeadless(const std::string& workDir, const std::string& script,
                    const std::vector<std::string>& environment) {
  const std::string scriptPath = workDir + "/script", outPath = workDir + "/transcript";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the child opens it.
  std::ofstream(scriptPath, std::ios::binary) << script;
  std::vector<char*> env;
  // The child's environment is given as pointers to writable characters, so the strings are
  // copied; envText must not grow afterwards, or the pointers gathered below would dangle.
  std::vector<std::string> envText = environment;
  for (std::string& e : envText) env.push_back(&e[0]);
  env.push_back(nullptr);
  std::string program = SYSSWAP_HEADLESS;
  std::vector<char*> argv = {&program[0], const_cast<char*>(scriptPath.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 of the child is opened on the transcript file, so its standard output lands there
  // with no pipe to drain.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Process p;
  pid_t pid = -1;
  // The environment passed here replaces the one of the test run, so a SYSSWAP set in the
  // developer's shell cannot reach a case. waitpid returns after the child has ended, and only
  // then is the transcript complete enough to read.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()) == 0)
    waitpid(pid, &p.status, 0);
  posix_spawn_file_actions_destroy(&actions);
  p.out = slurp(outPath);
  return p;
}

std::string lastLine(const std::string& transcript) {
  const size_t end = transcript.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const size_t start = transcript.rfind('\n', end);
  // With no newline before the text, start is npos and end - start wraps to end + 1: for "exit 0"
  // end is 5 and the length comes to 6.
  return transcript.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

// The drive as the case expects it after the run.
DriveFiles expectedFiles(HardeningPc& pc, const BadInput& c, const DriveFiles& before) {
  DriveFiles expected = before;
  if (c.ending == Ending::Switched) {
    // After a switch the pair of WORK is in the root and the former root files are kept under .SWX
    // names. WORK.BAT and WORK.SYS are read after the run, but their own entries come from
    // `before`, so a change to them is still found.
    expected["C/AUTOEXEC.BAT"] = pc.read("C:\\BOOT\\WORK.BAT");
    expected["C/CONFIG.SYS"] = pc.read("C:\\BOOT\\WORK.SYS");
    expected["C/BOOT/AUTOEXEC.SWX"] = before.at("C/AUTOEXEC.BAT");
    expected["C/BOOT/CONFIG.SWX"] = before.at("C/CONFIG.SYS");
  }
  if (c.ending == Ending::Configured) expected["C/BOOT/SYSSWAP.DAT"] = c.settings;
  return expected;
}

TEST(BadInput, EachEndsAsDefinedAndChangesNoFileUnlessItSwitched) {
  for (const BadInput& c : badInputs()) {
    HardeningPc pc;
    installStandardPc(pc);
    for (const FileChange& f : c.files) {
      if (f.second) pc.write(f.first, *f.second);
      else std::remove(pc.hostPath(f.first).c_str());
    }
    // Taken after the case's own changes, so that these are not counted as the program's.
    const DriveFiles before = pc.files();
    std::vector<std::string> environment = {"SYSSWAP_DRIVE_C=" + pc.drive('C')};
    if (c.sysswap) environment.push_back("SYSSWAP=" + *c.sysswap);
    const Process run = runHeadless(pc.root(), c.script, environment);
    // Both files lie under the PC's root, so they go before the drive is listed again.
    std::remove((pc.root() + "/script").c_str());
    std::remove((pc.root() + "/transcript").c_str());
    const std::string& t = run.out;

    // All endings, restart and end of script included, must leave the process with status 0; what
    // happened is told by the last line. ASSERT stops the whole loop here, while a failed EXPECT
    // lets the later cases run.
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << c.name;
    const std::string ending = lastLine(t);
    switch (c.ending) {
      case Ending::Menu:
      case Ending::Configured:
      case Ending::Refused:
        EXPECT_EQ(ending, "exit 0") << c.name;
        // The newlines on both sides match CLS as a whole command line; the search for COPY below
        // leaves the end open, since arguments follow it.
        EXPECT_NE(t.find("\ncommand CLS\n"), std::string::npos) << c.name;
        break;
      case Ending::Dialog:
        EXPECT_EQ(ending, "end of script") << c.name;
        EXPECT_TRUE(screenShows(t, "SysSWAP! Configure")) << c.name;
        EXPECT_TRUE(screenShows(t, "What is your Boot Drive? ")) << c.name;
        break;
      case Ending::Switched: EXPECT_EQ(ending, "restart cold") << c.name; break;
      case Ending::Trap: EXPECT_EQ(ending, "exit 0") << c.name; break;
      case Ending::Unswitched: break;
    }
    if (c.ending == Ending::Unswitched) EXPECT_NE(ending, "restart cold") << c.name;
    if (c.ending == Ending::Refused || c.ending == Ending::Unswitched)
      EXPECT_EQ(t.find("\ncommand COPY "), std::string::npos) << c.name;
    if (!c.shows.empty()) EXPECT_TRUE(screenShows(t, c.shows)) << c.name << ": " << c.shows;
    if (!c.absent.empty()) EXPECT_FALSE(screenShows(t, c.absent)) << c.name << ": " << c.absent;
    const DriveFiles expected = expectedFiles(pc, c, before);
    const DriveFiles after = pc.files();
    // Comparing the whole maps catches files created or deleted as well as changed ones.
    EXPECT_EQ(expected, after) << c.name << "\n" << differences(expected, after);
  }
}
}  // namespace
