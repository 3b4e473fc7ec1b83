// HostInterpreter: built-in commands, redirection and programs run directly, never via a shell.
#include "platform/host/host_interpreter.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <memory>
#include <set>
#include <string>

#include "host_faults.h"
#include "host_fixture.h"

namespace {

// Each test starts with drive C on "c" and drive D on "d", in a fresh temporary directory. The
// host names mix cases ("boot", "Dos6.bat", "AUTOEXEC.BAT") while the command lines use either
// case, so the lookups must ignore case.
class HostInterpreterTest : public HostTempDir {
 protected:
  // HostTempDir::SetUp comes first because it sets base_, from which at() builds each path below.
  void SetUp() override {
    HostTempDir::SetUp();
    makeDir("c");
    makeDir("c/boot");
    makeDir("c/stacker");
    makeDir("c/tools");
    makeDir("d");
    makeDir("d/util");
    writeFile("c/AUTOEXEC.BAT", "old autoexec\r\n");
    writeFile("c/boot/Dos6.bat", "new autoexec\r\n");
    // The interpreter works on this same HostDrives object, so a test can run a line and then ask
    // drives_ for the current drive or directory.
    drives_.reset(new HostDrives({{'C', at("c")}, {'D', at("d")}}));
    interpreter_.reset(new HostInterpreter(*drives_, output_));
  }
  // Runs the line and expects success; returns what it printed.
  std::string run(const std::string& line) {
    // A DOS message such as "File not found" still counts as success: it is printed, and the
    // Status stays ok. take() empties the recorder, so each expectation sees the output of its own
    // line only.
    Status s = interpreter_->runCommand(Text(line.c_str()));
    EXPECT_TRUE(s.ok()) << line << ": " << s.error();
    return output_.take();
  }

  // Members are destroyed in reverse order, so the interpreter goes before the drives and the
  // output it was built on.
  RecordingOutput output_;
  std::unique_ptr<HostDrives> drives_;
  std::unique_ptr<HostInterpreter> interpreter_;
};

// The lines build on each other: one interpreter serves the whole test, and each drive remembers
// its own directory while the other is current.
TEST_F(HostInterpreterTest, DriveChangesAndCdStayInForce) {
  EXPECT_EQ(run("CD"), "C:\\\r\n");
  EXPECT_EQ(run("CD\\BOOT"), "");
  EXPECT_EQ(run("CD"), "C:\\BOOT\r\n");
  EXPECT_EQ(run("cd.."), "");
  EXPECT_EQ(run("CD"), "C:\\\r\n");
  EXPECT_EQ(run("cd boot"), "");
  EXPECT_EQ(run("chdir"), "C:\\BOOT\r\n");
  EXPECT_EQ(run("D:"), "");
  EXPECT_EQ(drives_->currentDrive(), 'D');
  EXPECT_EQ(run("CD\\UTIL"), "");
  EXPECT_EQ(run("CD"), "D:\\UTIL\r\n");
  EXPECT_EQ(run("c:"), "");
  EXPECT_EQ(run("CD"), "C:\\BOOT\r\n");  // C kept its own directory
  EXPECT_EQ(run("CD D:"), "D:\\UTIL\r\n");
  EXPECT_EQ(run("CD\\"), "");
  EXPECT_EQ(run("CD"), "C:\\\r\n");
}

TEST_F(HostInterpreterTest, BadDrivesAndDirectoriesPrintTheDosMessage) {
  // A refused change leaves the state alone: the drive is still C here, and the directory is still
  // the root after the two bad CDs.
  EXPECT_EQ(run("Q:"), "Invalid drive specification\r\n");
  EXPECT_EQ(drives_->currentDrive(), 'C');
  EXPECT_EQ(run("CD\\NOWHERE"), "Invalid directory\r\n");
  EXPECT_EQ(run("CD Q:\\X"), "Invalid drive specification\r\n");
  EXPECT_EQ(run("CD"), "C:\\\r\n");
  // Both directories exist, so it is the number of parameters that is refused.
  EXPECT_EQ(run("CD \\BOOT \\TOOLS"), "Too many parameters\r\n");
}

TEST_F(HostInterpreterTest, CopyReplacesTheDestination) {
  // Both names are found whatever their case: DOS6.BAT reads the host's Dos6.bat, and the existing
  // target keeps its name.
  EXPECT_EQ(run("COPY C:\\BOOT\\DOS6.BAT C:\\AUTOEXEC.BAT"), "        1 file(s) copied\r\n");
  EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), "new autoexec\r\n");
  EXPECT_EQ(run("copy c:\\autoexec.bat c:\\boot\\autoexec.swx >NUL"), "");
  EXPECT_EQ(readFile("c/boot/AUTOEXEC.SWX"), "new autoexec\r\n");  // new file: upper-case name
  EXPECT_EQ(run("CD\\BOOT"), "");
  // Into a directory written as one: under the source's name, upper case as it is a new file.
  EXPECT_EQ(run("COPY DOS6.BAT D:\\UTIL\\"), "        1 file(s) copied\r\n");
  EXPECT_EQ(readFile("d/util/DOS6.BAT"), "new autoexec\r\n");
  EXPECT_EQ(run("COPY DOS6.BAT D:\\"), "        1 file(s) copied\r\n");
  EXPECT_EQ(readFile("d/DOS6.BAT"), "new autoexec\r\n");
  // A bare drive stands for its current directory, here the root of D, so this replaces the
  // DOS6.BAT made by the line before.
  EXPECT_EQ(run("COPY DOS6.BAT D:"), "        1 file(s) copied\r\n");
  // Resolved from C:\BOOT: ".." gives C:\, then STACKER, and the final "." marks it as a directory
  // to copy into.
  EXPECT_EQ(run("COPY DOS6.BAT ..\\STACKER\\."), "        1 file(s) copied\r\n");
  EXPECT_EQ(readFile("c/stacker/DOS6.BAT"), "new autoexec\r\n");
  // A plain name is the file it names: a directory there is no place to write.
  EXPECT_EQ(run("COPY DOS6.BAT C:\\TOOLS"),
            "C:\\TOOLS is not a file\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(names("c/tools"), std::set<std::string>());
  // Switches are taken and ignored; with no destination the copy goes into the current directory.
  EXPECT_EQ(run("COPY /Y C:\\AUTOEXEC.BAT /B"), "        1 file(s) copied\r\n");
  EXPECT_EQ(readFile("c/boot/AUTOEXEC.BAT"), "new autoexec\r\n");
}

TEST_F(HostInterpreterTest, CopyOfAMissingSourceLeavesTheDestination) {
  EXPECT_EQ(run("COPY C:\\BOOT\\NONE.BAT C:\\AUTOEXEC.BAT"),
            "File not found\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), "old autoexec\r\n");
  // COPY's own error counts as its output, so >NUL hides it. The message for an unknown command is
  // not hidden that way.
  EXPECT_EQ(run("COPY C:\\BOOT\\NONE.BAT C:\\AUTOEXEC.BAT >NUL"), "");
  EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), "old autoexec\r\n");
  EXPECT_EQ(run("COPY C:\\NODIR\\X.BAT C:\\AUTOEXEC.BAT"),
            "Path not found\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(run("COPY C:\\AUTOEXEC.BAT C:\\NODIR\\X.BAT"),
            "Path not found\r\n        0 file(s) copied\r\n");
  // The two spellings name one file. This has to be noticed before the target is replaced, and the
  // contents are checked afterwards.
  EXPECT_EQ(run("COPY C:\\AUTOEXEC.BAT C:\\autoexec.bat"),
            "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), "old autoexec\r\n");
  EXPECT_EQ(run("COPY"), "Required parameter missing\r\n");
}

TEST_F(HostInterpreterTest, DelRemovesOrSaysFileNotFound) {
  writeFile("c/boot/STACKER.SWX", "report");
  EXPECT_EQ(run("CD\\BOOT"), "");
  EXPECT_EQ(run("DEL stacker.swx >NUL"), "");
  EXPECT_FALSE(exists("c/boot/STACKER.SWX"));
  EXPECT_EQ(run("DEL STACKER.SWX"), "File not found\r\n");
  EXPECT_EQ(run("DEL STACKER.SWX >NUL"), "");
  EXPECT_EQ(run("DEL C:\\NODIR\\X"), "Path not found\r\n");
  EXPECT_EQ(run("DEL C:\\BOOT"), "C:\\BOOT is not a file\r\n");
  // NUL is recognised as the DOS device and gets a different message from a directory or a link.
  EXPECT_EQ(run("DEL NUL"), "Permission denied\r\n");
  EXPECT_EQ(run("DEL"), "Required parameter missing\r\n");
  // DOS has no symbolic links: one is refused, and so is a read-only file.
  makeLink("c/boot/LINK.BAT", "Dos6.bat");
  EXPECT_EQ(run("DEL C:\\BOOT\\LINK.BAT"), "C:\\BOOT\\LINK.BAT is not a file\r\n");
  // exists() uses lstat, so this sees the link itself and not the file it leads to.
  EXPECT_TRUE(exists("c/boot/LINK.BAT"));
  writeFile("c/boot/RO.BAT", "ro");
  // On the host, unlink depends on the directory's permissions and not on the file's, so a
  // read-only file survives only if the interpreter checks the mode itself.
  ASSERT_EQ(chmod(at("c/boot/RO.BAT").c_str(), 0444), 0);
  EXPECT_EQ(run("DEL C:\\BOOT\\RO.BAT"), "Permission denied\r\n");
  EXPECT_EQ(readFile("c/boot/RO.BAT"), "ro");
  // A hard link: the name goes, the contents stay under the other name.
  ASSERT_EQ(link(at("c/boot/Dos6.bat").c_str(), at("c/boot/TWIN.BAT").c_str()), 0);
  EXPECT_EQ(run("DEL C:\\BOOT\\TWIN.BAT"), "");
  EXPECT_FALSE(exists("c/boot/TWIN.BAT"));
  EXPECT_EQ(readFile("c/boot/Dos6.bat"), "new autoexec\r\n");
}

TEST_F(HostInterpreterTest, ClsClearsTheScreen) {
  EXPECT_EQ(run("CLS"), "");
  // take() does not reset this counter, so it runs on: 1 after the first CLS, 2 after the second.
  EXPECT_EQ(output_.clears, 1);
  EXPECT_EQ(run("cls"), "");
  EXPECT_EQ(output_.clears, 2);
}

TEST_F(HostInterpreterTest, RedirectionToAFileCreatesItInUpperCase) {
  EXPECT_EQ(run("CD\\BOOT"), "");
  EXPECT_EQ(run("CD >c:\\out.txt"), "");
  EXPECT_EQ(readFile("c/OUT.TXT"), "C:\\BOOT\r\n");
  // No blank is needed before ">", and a name without a path lands in the current directory,
  // C:\BOOT.
  EXPECT_EQ(run("CD>OUT.TXT"), "");
  EXPECT_EQ(readFile("c/boot/OUT.TXT"), "C:\\BOOT\r\n");
  // The file holds one line from the command before; ">>" keeps it and adds a second, where ">"
  // would have left one.
  EXPECT_EQ(run("CD >>OUT.TXT"), "");
  EXPECT_EQ(readFile("c/boot/OUT.TXT"), "C:\\BOOT\r\nC:\\BOOT\r\n");
  // When the redirection cannot be opened, the message goes to the screen.
  EXPECT_EQ(run("CD >C:\\NODIR\\X.TXT"), "Path not found\r\n");
  EXPECT_EQ(run("CD >"), "Syntax error\r\n");
}

TEST_F(HostInterpreterTest, ProgramOutputIsCapturedIntoTheRedirectFile) {
  // The script shows its working directory, arguments and environment on standard output and
  // writes one line to standard error, so one run tells where each goes.
  writeScript("c/stacker/stacker",
              "echo \"Drive C: was drive D\"\n"
              "pwd\n"
              "for a in \"$@\"; do echo \"arg:$a\"; done\n"
              "echo \"env:$SYSSWAP_HOST_TEST\"\n"
              "echo oops >&2\n");
  setenv("SYSSWAP_HOST_TEST", "passed on", 1);
  EXPECT_EQ(run("CD\\BOOT"), "");
  // Only standard output follows the redirection; "oops" from standard error still reaches the
  // screen.
  EXPECT_EQ(run("C:\\STACKER\\STACKER>C:\\BOOT\\STACKER.SWX"), "oops\r\n");
  // No "arg:" line appears, so the redirection is not handed to the program as an argument. pwd
  // gives the host directory behind C:\BOOT, and each LF has become CR LF.
  EXPECT_EQ(readFile("c/boot/STACKER.SWX"),
            "Drive C: was drive D\r\n" + at("c/boot") + "\r\nenv:passed on\r\n");
  EXPECT_EQ(run("c:\\stacker\\stacker  /?  two >NUL"), "oops\r\n");
  unsetenv("SYSSWAP_HOST_TEST");
}

TEST_F(HostInterpreterTest, ProgramOutputIsPrintedWhenNotRedirected) {
  // The exit status 3 must not turn into a failed Status, since run() expects success.
  writeScript("c/tools/hello.com", "echo hello\necho err >&2\nexit 3\n");
  EXPECT_EQ(run("C:\\TOOLS\\HELLO"), "hello\r\nerr\r\n");  // .COM appended
  EXPECT_EQ(run("CD\\TOOLS"), "");
  EXPECT_EQ(run("hello.com"), "hello\r\nerr\r\n");
  writeScript("c/tools/Run.EXE", "printf 'a\\r\\nb\\n'\n");
  EXPECT_EQ(run("RUN"), "a\r\nb\r\n");  // .EXE appended, CR LF kept as it is
}

TEST_F(HostInterpreterTest, ProgramInputCanBeRedirected) {
  writeScript("c/tools/echoin", "read x\necho \"got:$x\"\n");
  writeFile("c/IN.TXT", "typed\n");
  EXPECT_EQ(run("C:\\TOOLS\\ECHOIN <C:\\in.txt"), "got:typed\r\n");
  // read meets the end of input at once and leaves x empty, so a program cannot hang waiting for
  // someone to type.
  EXPECT_EQ(run("C:\\TOOLS\\ECHOIN"), "got:\r\n");  // otherwise an empty standard input
  // The missing input file stops the command before the program starts: there is no "got:" line.
  EXPECT_EQ(run("C:\\TOOLS\\ECHOIN <C:\\NONE.TXT"), "File not found\r\n");
}

TEST_F(HostInterpreterTest, NoPartOfTheLineReachesAShell) {
  writeScript("c/tools/args", "for a in \"$@\"; do echo \"[$a]\"; done\n");
  EXPECT_EQ(run("C:\\TOOLS\\ARGS $(touch${IFS}pwned) `id` ;echo|x &&y"),
            "[$(touch${IFS}pwned)]\r\n[`id`]\r\n[;echo|x]\r\n[&&y]\r\n");
  EXPECT_FALSE(exists("c/tools/pwned"));
  EXPECT_FALSE(exists("c/pwned"));
}

TEST_F(HostInterpreterTest, UnknownCommandsAreBadCommands) {
  // writeFile sets no execute permission, so finding the name with .COM appended is not enough to
  // run it.
  writeFile("c/tools/data.com", "not executable");
  EXPECT_EQ(run("FOOBAR"), "Bad command or file name\r\n");
  EXPECT_EQ(run("C:\\TOOLS\\DATA"), "Bad command or file name\r\n");
  EXPECT_EQ(run("C:\\TOOLS"), "Bad command or file name\r\n");
  // CD may be followed directly by "\" or "..", as in CD\BOOT and cd.., but a letter makes it
  // another word.
  EXPECT_EQ(run("CDX"), "Bad command or file name\r\n");
  // The interpreter's own message is not the command's output: it stays on the screen.
  EXPECT_EQ(run("FOOBAR >NUL"), "Bad command or file name\r\n");
  // "c/stacker" is empty in this test, so there is no program to find, yet the redirection file is
  // already made.
  EXPECT_EQ(run("C:\\STACKER\\STACKER>C:\\BOOT\\STACKER.SWX"), "Bad command or file name\r\n");
  EXPECT_EQ(readFile("c/boot/STACKER.SWX"), "");  // created all the same, as DOS does
  EXPECT_EQ(run("Q: >NUL"), "Invalid drive specification\r\n");
  EXPECT_EQ(run("   "), "");
  // A program reached through a symbolic link is none, inside the drive or out of it.
  makeDir("outside");
  // The script leaves the file RAN if it ever runs, so a run is noticed even if its output were
  // lost.
  writeScript("outside/run.com", "echo ran > \"" + at("outside/RAN") + "\"\n");
  makeLink("c/tools/out.com", at("outside/run.com"));
  writeScript("c/tools/real.com", "echo real\n");
  makeLink("c/tools/in.com", "real.com");
  EXPECT_EQ(run("C:\\TOOLS\\OUT"), "Bad command or file name\r\n");
  EXPECT_EQ(run("C:\\TOOLS\\IN"), "Bad command or file name\r\n");
  EXPECT_FALSE(exists("outside/RAN"));
  EXPECT_EQ(run("C:\\TOOLS\\REAL"), "real\r\n");
}

// The switch's COPY onto a start-up file that is a link or a hard link: a link is refused and
// what it leads to stays; a hard link loses only the name, never the contents it shares.
TEST_F(HostInterpreterTest, CopyNeverWritesThroughALink) {
  makeDir("outside");
  writeFile("outside/shared.sys", "outside\r\n");
  writeFile("c/boot/GAMES.BAT", "games\r\n");
  // symlink fails on a name that exists, so the fixture's AUTOEXEC.BAT has to go first.
  ASSERT_EQ(unlink(at("c/AUTOEXEC.BAT").c_str()), 0);
  makeLink("c/AUTOEXEC.BAT", "boot/GAMES.BAT");
  ASSERT_EQ(link(at("outside/shared.sys").c_str(), at("c/CONFIG.SYS").c_str()), 0);
  // This link leads to a file that does not exist; a copy that followed it would create new.swx
  // outside the drive.
  makeLink("c/boot/AUTOEXEC.SWX", at("outside/new.swx"));
  EXPECT_EQ(run("COPY C:\\BOOT\\DOS6.BAT C:\\AUTOEXEC.BAT"),
            "C:\\AUTOEXEC.BAT is not a file\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(run("COPY C:\\AUTOEXEC.BAT C:\\BOOT\\X.SWX"),
            "C:\\AUTOEXEC.BAT is not a file\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(run("COPY C:\\CONFIG.SYS C:\\BOOT\\AUTOEXEC.SWX"),
            "C:\\BOOT\\AUTOEXEC.SWX is not a file\r\n        0 file(s) copied\r\n");
  // The copy puts a new file under the name CONFIG.SYS. Writing into the existing one would have
  // changed shared.sys too, as both names share one set of contents.
  EXPECT_EQ(run("COPY C:\\BOOT\\DOS6.BAT C:\\CONFIG.SYS"), "        1 file(s) copied\r\n");
  EXPECT_EQ(readFile("c/CONFIG.SYS"), "new autoexec\r\n");
  EXPECT_EQ(readFile("outside/shared.sys"), "outside\r\n");
  EXPECT_EQ(readFile("c/boot/GAMES.BAT"), "games\r\n");
  EXPECT_EQ(names("outside"), std::set<std::string>{"shared.sys"});
  EXPECT_EQ(names("c/boot"), (std::set<std::string>{"AUTOEXEC.SWX", "Dos6.bat", "GAMES.BAT"}));
}

// What is not a file, as source, destination or redirection: its own message at once, nothing
// waited on, read without end or written.
TEST_F(HostInterpreterTest, WhatIsNotAFileIsSaidSo) {
  makeFifo("c/PIPE");
  makeSocket("c/SOCKET");
  // Both objects are rebuilt, because the old interpreter refers to the HostDrives destroyed here.
  // Drive Z opens the host's devices to the test.
  drives_.reset(new HostDrives({{'C', at("c")}, {'Z', "/dev"}}));
  interpreter_.reset(new HostInterpreter(*drives_, output_));
  // Opening a FIFO normally waits for the other end and /dev/zero never ends, so a row that got as
  // far as opening or copying could hang the test.
  const struct {
    const char* line;
    const char* printed;
  } rows[] = {
      {"COPY C:\\PIPE C:\\X.BAT", "C:\\PIPE is not a file\r\n        0 file(s) copied\r\n"},
      {"COPY C:\\SOCKET C:\\X.BAT", "C:\\SOCKET is not a file\r\n        0 file(s) copied\r\n"},
      {"COPY Z:\\ZERO C:\\X.BAT", "Z:\\ZERO is not a file\r\n        0 file(s) copied\r\n"},
      {"COPY C:\\BOOT C:\\X.BAT", "C:\\BOOT is not a file\r\n        0 file(s) copied\r\n"},
      {"COPY C:\\AUTOEXEC.BAT C:\\PIPE", "C:\\PIPE is not a file\r\n        0 file(s) copied\r\n"},
      {"COPY C:\\AUTOEXEC.BAT Z:\\FULL", "Z:\\FULL is not a file\r\n        0 file(s) copied\r\n"},
      {"CD >C:\\PIPE", "C:\\PIPE is not a file\r\n"},
      {"CD >>C:\\BOOT", "C:\\BOOT is not a file\r\n"},
      {"C:\\TOOLS\\ECHOIN <C:\\PIPE", "C:\\PIPE is not a file\r\n"},
      {"DEL C:\\PIPE", "C:\\PIPE is not a file\r\n"},
      {"DEL Z:\\NULL", "Z:\\NULL is not a file\r\n"},
      {"C:\\PIPE", "Bad command or file name\r\n"},
  };
  // The program must exist, so that the ECHOIN row is refused for its input and not as an unknown
  // command.
  writeScript("c/tools/echoin", "read x\necho \"got:$x\"\n");
  for (const auto& row : rows) EXPECT_EQ(run(row.line), row.printed) << row.line;
  // X.BAT is absent: no refused copy left an empty or partial target.
  EXPECT_EQ(names("c"), (std::set<std::string>{"AUTOEXEC.BAT", "PIPE", "SOCKET", "boot",
                                               "stacker", "tools"}));
  EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), "old autoexec\r\n");
}

TEST_F(HostInterpreterTest, CopyKeepsTheTargetsPermissionsAndHonoursReadOnly) {
  ASSERT_EQ(chmod(at("c/AUTOEXEC.BAT").c_str(), 0640), 0);
  EXPECT_EQ(run("COPY C:\\BOOT\\DOS6.BAT C:\\AUTOEXEC.BAT"), "        1 file(s) copied\r\n");
  struct stat st;
  ASSERT_EQ(stat(at("c/AUTOEXEC.BAT").c_str(), &st), 0);
  // The mask drops the file type bits from st_mode. The mode is the old target's 0640, although
  // the contents are the source's.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  writeFile("c/CONFIG.SYS", "files=30\r\n");
  ASSERT_EQ(chmod(at("c/CONFIG.SYS").c_str(), 0444), 0);
  EXPECT_EQ(run("COPY C:\\BOOT\\DOS6.BAT C:\\CONFIG.SYS"),
            "Permission denied\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(readFile("c/CONFIG.SYS"), "files=30\r\n");
}

// A COPY that fails part-way (a full tmpfs, the file size limit, a read error) leaves the old
// target whole and nothing beside it; so does output redirected into a file that fills up.
TEST_F(HostInterpreterTest, CopyFailingPartWayLeavesTheOldTarget) {
  // The sizes make the old target fit and the new data not: 3000 bytes against 300000, with 65536
  // bytes of tmpfs or a limit of 16384. The 6000 lines of "talk" come to over 118000 bytes.
  const std::string old(3000, 'o');
  writeFile("d/util/BIG.BAT", std::string(300000, 'n'));
  writeScript("c/tools/talk", "i=0; while [ $i -lt 6000 ]; do echo \"line $i of output\"; i=$((i+1)); done\n");
  // The first field picks how the failure is brought about. "proc" needs no setup: reading
  // /proc/self/mem from its start fails, as nothing is mapped at address zero.
  const struct {
    const char* fault;
    const char* line;
    const char* printed;
  } rows[] = {
      {"tmpfs", "COPY D:\\UTIL\\BIG.BAT C:\\BOOT\\AUTOEXEC.SWX",
       "Disk full\r\n        0 file(s) copied\r\n"},
      {"limit", "COPY D:\\UTIL\\BIG.BAT C:\\BOOT\\AUTOEXEC.SWX",
       "Disk full\r\n        0 file(s) copied\r\n"},
      {"proc", "COPY P:\\MEM C:\\BOOT\\AUTOEXEC.SWX", "Device I/O error\r\n        0 file(s) copied\r\n"},
      {"tmpfs", "C:\\TOOLS\\TALK >C:\\BOOT\\AUTOEXEC.SWX", "Disk full\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.fault) + ": " + row.line);
    // Returns "" when all checks hold, text starting with "skip: " when the tmpfs cannot be
    // mounted, else the failures.
    auto body = [&]() -> std::string {
      ChildChecks c;
      if (std::string(row.fault) == "tmpfs") {
        if (!mountTmpfs(at("c/boot"), 64 * 1024)) return std::string("skip: no tmpfs: ") + strerror(errno);
      } else if (std::string(row.fault) == "limit") {
        // By default SIGXFSZ kills the process that exceeds the limit. Ignored, it lets the write
        // fail with an error the interpreter can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      // Written after the mount, which hides whatever "c/boot" held before.
      writeFile("c/boot/AUTOEXEC.SWX", old);
      const std::set<std::string> before = names("c/boot");
      HostDrives drives({{'C', at("c")}, {'D', at("d")}, {'P', "/proc/self"}});
      RecordingOutput screen;
      HostInterpreter interpreter(drives, screen);
      c.expect(interpreter.runCommand(Text(row.line)).ok(), "the interpreter ran");
      c.equal(screen.take(), row.printed, "printed");
      c.expect(readFile("c/boot/AUTOEXEC.SWX") == old, "the old target is whole");
      c.expect(names("c/boot") == before, "nothing is left beside it");
      return c.failures();
    };
    // The file size limit applies to the whole process and its hard part cannot be raised again
    // without privilege, so the body is never called directly.
    const std::string result =
        std::string(row.fault) == "tmpfs" ? inPrivateMounts(body) : inChild(body);
    // A row that cannot be set up here is reported and passed over; the other rows still run.
    if (result.rfind("skip: ", 0) == 0) {
      printf("skipped (%s): %s\n", row.line, result.c_str());
      continue;
    }
    EXPECT_EQ(result, "");
  }
}

TEST_F(HostInterpreterTest, LinesOver124CharactersAreRefused) {
  std::string line = "CD\\BOOT";
  // "CD\BOOT" is 7 characters, so 117 blanks bring it to exactly 124, the longest line accepted.
  // The trailing blanks do not become part of the directory name.
  line.resize(kCommandLineLimit, ' ');
  ASSERT_EQ(line.size(), 124u);
  EXPECT_EQ(run(line), "");
  EXPECT_EQ(drives_->currentDirectory(), "C:\\BOOT");

  std::string tooLong = "CD\\";
  tooLong.resize(kCommandLineLimit + 1, ' ');
  // runCommand is called directly because run() expects success, and a line that is too long gives
  // a failed Status and no printed message.
  Status s = interpreter_->runCommand(Text(tooLong.c_str()));
  ASSERT_TRUE(s.failed());
  EXPECT_STREQ(s.error(), dos_error::kIllegalFunctionCall);
  EXPECT_EQ(output_.take(), "");
  EXPECT_EQ(drives_->currentDirectory(), "C:\\BOOT");
}

}  // namespace
