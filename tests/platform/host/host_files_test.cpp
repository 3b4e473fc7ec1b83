// HostFiles: the two channels over HostDrives, raw bytes, DOS failure names.
#include "platform/host/host_files.h"

#include <errno.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "host_faults.h"
#include "host_fixture.h"

namespace {
// The stand-in checkWritable makes for a file that is not there.
Text standIn(const char* path) {
  Text name(path);
  name.truncate(name.length() - 1);
  name.append('$');
  return name;
}

// checkWritable, and the stand-in it made deleted again.
Status writable(HostFiles& f, const Text& path) {
  bool made = false;
  const Status s = f.checkWritable(path, made);
  if (made) (void)f.removeFile(standIn(path.c_str()));
  return s;
}


// Gives each test a host directory "c" to map as drive C, holding a directory "boot" with one
// small data file. Tests add what else they need and compare directory listings afterwards, so a
// leftover file shows up as an extra name.
class HostFilesTest : public HostTempDir {
 protected:
  void SetUp() override {
    // GoogleTest calls just the overriding SetUp, so the base's has to be called here, ahead of
    // the helpers that come from it.
    HostTempDir::SetUp();
    makeDir("c");
    makeDir("c/boot");
    // Spelt in mixed case on purpose: the tests ask for SYSSWAP.DAT or sysswap.dat, which a
    // case-sensitive host would not find unless HostFiles matched names without regard to case.
    writeFile("c/boot/SysSwap.dat", "C:\\BOOT\\\r\nCold Boot\r\n");
  }
  std::string readAll(HostFiles& f, int channel) {
    std::string out;
    // Smaller than the fixture's file, so its contents have to be joined from several reads: 21
    // bytes come as three full buffers of 7, and a fourth read gives 0.
    char buf[7];
    for (;;) {
      // Starts at a value no read into 7 bytes can give, so the 0 that ends the loop must have
      // been set by read itself.
      unsigned got = 99;
      Status s = f.read(channel, buf, sizeof buf, got);
      EXPECT_TRUE(s.ok()) << s.error();
      // EXPECT_TRUE does not leave the function, so a failed read has to end the loop here; a
      // channel that went on failing would otherwise keep it running for good.
      if (s.failed() || got == 0) break;
      out.append(buf, got);
    }
    return out;
  }
};

TEST_F(HostFilesTest, ReadsRawBytesCaseInsensitively) {
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  ASSERT_TRUE(f.openForReading(Text("c:\\boot\\sysswap.dat"), 1).ok());
  EXPECT_TRUE(f.isOpen(1));
  EXPECT_EQ(readAll(f, 1), "C:\\BOOT\\\r\nCold Boot\r\n");
  EXPECT_TRUE(f.closeFile(1).ok());
  EXPECT_FALSE(f.isOpen(1));
  EXPECT_TRUE(f.closeFile(1).ok());  // closing a closed channel does nothing
  // Channel 2 was never opened at all, and closing it succeeds just the same.
  EXPECT_TRUE(f.closeFile(2).ok());
}

TEST_F(HostFilesTest, WritingCreatesAnUpperCaseNameOrReplaces) {
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  ASSERT_TRUE(f.openForWriting(Text("C:\\boot\\new.dat"), 2).ok());
  // The line end is part of the five bytes given; the comparison with the host file below shows
  // that none is added or translated.
  ASSERT_TRUE(f.write(2, "abc\r\n", 5).ok());
  ASSERT_TRUE(f.closeFile(2).ok());
  EXPECT_TRUE(exists("c/boot/NEW.DAT"));
  EXPECT_FALSE(exists("c/boot/new.dat"));
  EXPECT_EQ(readFile("c/boot/NEW.DAT"), "abc\r\n");

  ASSERT_TRUE(f.openForWriting(Text("C:\\BOOT\\SYSSWAP.DAT"), 1).ok());
  ASSERT_TRUE(f.write(1, "x", 1).ok());
  ASSERT_TRUE(f.closeFile(1).ok());
  EXPECT_EQ(readFile("c/boot/SysSwap.dat"), "x");  // emptied and rewritten under its own name
  EXPECT_FALSE(exists("c/boot/SYSSWAP.DAT"));
}

TEST_F(HostFilesTest, FailuresHaveDosNames) {
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  // A missing file in a directory that exists and a missing directory have different names. A
  // drive letter with no mapping counts as a missing path here, whereas driveSpace calls it an
  // invalid drive.
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT\\NONE.DAT"), 1).error(), dos_error::kFileNotFound);
  EXPECT_STREQ(f.openForReading(Text("C:\\NODIR\\X.DAT"), 1).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(f.openForWriting(Text("C:\\NODIR\\X.DAT"), 1).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(f.openForReading(Text("E:\\X.DAT"), 1).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT"), 1).error(), dos_error::kPermissionDenied);
  EXPECT_STREQ(f.openForWriting(Text("C:\\BOOT"), 1).error(), dos_error::kPermissionDenied);
  EXPECT_STREQ(f.openForWriting(Text("C:\\BOOT\\A?B"), 1).error(), dos_error::kBadFileName);
  // None of the failed opens may leave the channel taken; the open that must succeed on channel 1
  // further down depends on it.
  EXPECT_FALSE(f.isOpen(1));

  // The channels are 1 and 2, so 0 and 3 are the nearest numbers outside the range. The file
  // itself exists, which leaves the channel as the sole reason to refuse.
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 0).error(),
               dos_error::kIllegalFunctionCall);
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 3).error(),
               dos_error::kIllegalFunctionCall);
  ASSERT_TRUE(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 1).ok());
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 1).error(),
               dos_error::kFileAlreadyOpen);
  EXPECT_STREQ(f.openForWriting(Text("C:\\BOOT\\OTHER.DAT"), 1).error(),
               dos_error::kFileAlreadyOpen);
  // The busy channel is noticed before anything is made on the host, so the refused open leaves no
  // empty file behind.
  EXPECT_FALSE(exists("c/boot/OTHER.DAT"));
  EXPECT_STREQ(f.write(1, "x", 1).error(), dos_error::kIllegalFunctionCall);  // open for reading
  unsigned got = 5;
  char buf[4];
  EXPECT_STREQ(f.read(2, buf, sizeof buf, got).error(), dos_error::kIllegalFunctionCall);
  // A failed read also sets the count to 0, so a caller that looks at the count alone does not
  // take the 5 it held before for data.
  EXPECT_EQ(got, 0u);
  EXPECT_STREQ(f.write(2, "x", 1).error(), dos_error::kIllegalFunctionCall);
  EXPECT_STREQ(f.write(9, "x", 1).error(), dos_error::kIllegalFunctionCall);
}

TEST_F(HostFilesTest, NulReadsEmptyAndSwallowsWrites) {
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  // NUL is the device even with a directory in front of it, so no host file of that name may
  // appear.
  ASSERT_TRUE(f.openForWriting(Text("C:\\BOOT\\NUL"), 1).ok());
  ASSERT_TRUE(f.write(1, "gone", 4).ok());
  ASSERT_TRUE(f.closeFile(1).ok());
  EXPECT_FALSE(exists("c/boot/NUL"));
  ASSERT_TRUE(f.openForReading(Text("NUL"), 2).ok());
  EXPECT_EQ(readAll(f, 2), "");
}

// DOS has no symbolic links: one is refused for reading, writing and deleting, wherever it
// leads, and what it leads to stays as it was.
TEST_F(HostFilesTest, SymbolicLinksAreNoFiles) {
  makeDir("outside");
  writeFile("outside/x.txt", "secret");
  makeLink("c/boot/X.TXT", at("outside/x.txt"));
  makeLink("c/boot/NEW.TXT", at("outside/new.txt"));  // dangling: would create outside
  makeLink("c/boot/IN.DAT", "SysSwap.dat");            // within the drive
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  // The second path is in lower case while the link is NEW.TXT: the link must be found by its
  // name, although it leads to nothing.
  for (const char* path : {"C:\\BOOT\\X.TXT", "C:\\BOOT\\new.txt", "C:\\BOOT\\IN.DAT"}) {
    SCOPED_TRACE(path);
    EXPECT_STREQ(f.openForReading(Text(path), 1).error(), dos_error::kPermissionDenied);
    EXPECT_STREQ(f.openForWriting(Text(path), 1).error(), dos_error::kPermissionDenied);
    EXPECT_STREQ(writable(f, Text(path)).error(), dos_error::kPermissionDenied);
    EXPECT_STREQ(f.removeFile(Text(path)).error(), dos_error::kPermissionDenied);
    // Here the link is the target. The source is the fixture's real file, which must outlast each
    // refusal because the next turn of the loop uses it again; its contents are checked below.
    EXPECT_STREQ(f.replaceFile(Text("C:\\BOOT\\SYSSWAP.DAT"), Text(path)).error(),
                 dos_error::kPermissionDenied);
  }
  EXPECT_FALSE(f.isOpen(1));
  EXPECT_EQ(readFile("outside/x.txt"), "secret");
  EXPECT_FALSE(exists("outside/new.txt"));
  EXPECT_EQ(readFile("c/boot/SysSwap.dat"), "C:\\BOOT\\\r\nCold Boot\r\n");
  EXPECT_EQ(names("c/boot"), (std::set<std::string>{"IN.DAT", "NEW.TXT", "SysSwap.dat", "X.TXT"}));
  // Nor is a link a directory on the way.
  makeLink("c/LINKDIR", "boot");
  // The answer depends on where the link stands: as the last part of a path it is denied
  // permission, as a directory on the way it makes the path not found.
  EXPECT_STREQ(f.openForReading(Text("C:\\LINKDIR\\SYSSWAP.DAT"), 1).error(),
               dos_error::kPathNotFound);
}

// A FIFO, a socket, a directory or a device where a file is wanted: refused at once, never
// waited on (a FIFO without a writer), never read without end (/dev/zero) or written.
TEST_F(HostFilesTest, WhatIsNotAFileIsRefusedWithoutWaiting) {
  makeFifo("c/boot/PIPE");
  makeSocket("c/boot/SOCKET");
  // Z is the host's own /dev, so that real character devices are met under DOS names; Z:\ZERO is
  // found as /dev/zero.
  HostDrives d({{'C', at("c")}, {'Z', "/dev"}});
  HostFiles f(d);
  for (const char* path : {"C:\\BOOT\\PIPE", "C:\\BOOT\\SOCKET", "C:\\BOOT", "Z:\\ZERO",
                           "Z:\\FULL", "Z:\\NULL", "Z:\\TTY"}) {
    SCOPED_TRACE(path);
    // A plain blocking open of a FIFO for reading waits until some process opens it for writing.
    // None does here, so such an open would hang the test instead of failing it.
    EXPECT_STREQ(f.openForReading(Text(path), 1).error(), dos_error::kPermissionDenied);
    EXPECT_STREQ(f.openForWriting(Text(path), 2).error(), dos_error::kPermissionDenied);
    EXPECT_STREQ(writable(f, Text(path)).error(), dos_error::kPermissionDenied);
    EXPECT_STREQ(f.removeFile(Text(path)).error(), dos_error::kPermissionDenied);
  }
  EXPECT_FALSE(f.isOpen(1));
  EXPECT_FALSE(f.isOpen(2));
  struct stat st;
  // lstat looks at the name itself, and the type check shows that the FIFO was not replaced by a
  // regular file.
  ASSERT_EQ(lstat(at("c/boot/PIPE").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(names("c/boot"), (std::set<std::string>{"PIPE", "SOCKET", "SysSwap.dat"}));
}

// Written beside and put in place at the close: a hard link loses only this name, and until the
// close the old contents stand; the new file keeps the old one's permissions.
TEST_F(HostFilesTest, WritingReplacesTheNameAtTheClose) {
  makeDir("outside");
  writeFile("outside/shared.bat", "shared\r\n");
  // Both names now lead to one file, so the chmod that follows holds for both. Writing into that
  // file in place would change outside/shared.bat as well.
  ASSERT_EQ(link(at("outside/shared.bat").c_str(), at("c/AUTOEXEC.BAT").c_str()), 0);
  ASSERT_EQ(chmod(at("c/AUTOEXEC.BAT").c_str(), 0640), 0);
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  ASSERT_TRUE(f.openForWriting(Text("C:\\AUTOEXEC.BAT"), 1).ok());
  ASSERT_TRUE(f.write(1, "new\r\n", 5).ok());
  EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), "shared\r\n");
  ASSERT_TRUE(f.closeFile(1).ok());
  EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), "new\r\n");
  EXPECT_EQ(readFile("outside/shared.bat"), "shared\r\n");
  struct stat st;
  ASSERT_EQ(stat(at("outside/shared.bat").c_str(), &st), 0);
  // The count has dropped from 2 to 1: the close put a new file under AUTOEXEC.BAT and left the
  // shared one with its other name.
  EXPECT_EQ(st.st_nlink, 1u);
  ASSERT_EQ(stat(at("c/AUTOEXEC.BAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names("c"), (std::set<std::string>{"AUTOEXEC.BAT", "boot"}));

  // Never closed: the old file stays and nothing is left beside it.
  {
    // A block of its own, so that the destructor runs with channel 2 still open before the
    // directory is looked at.
    HostFiles dropped(d);
    ASSERT_TRUE(dropped.openForWriting(Text("C:\\AUTOEXEC.BAT"), 2).ok());
    ASSERT_TRUE(dropped.write(2, "half", 4).ok());
  }
  EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), "new\r\n");
  EXPECT_EQ(names("c"), (std::set<std::string>{"AUTOEXEC.BAT", "boot"}));
}

// A write that fails part-way (the file size limit, a full tmpfs) is reported; the close keeps
// the old file whole and removes the new one.
TEST_F(HostFilesTest, AFailedWriteKeepsTheOldFile) {
  // The old contents fit under both limits, 8192 bytes for a file and 64 KiB for the tmpfs, while
  // the 200000 new bytes exceed either. The setup write therefore succeeds and the tested write
  // runs out of room.
  const std::string old(3000, 'o');
  const std::string big(200000, 'n');
  struct Fault {
    const char* name;
    bool mounts;
  };
  for (const Fault fault : {Fault{"file size limit", false}, Fault{"full tmpfs", true}}) {
    SCOPED_TRACE(fault.name);
    auto body = [&]() -> std::string {
      // The body runs in a forked child, where a failed EXPECT would be recorded in the child's
      // copy of memory and lost. The failures are gathered as text and go back through the pipe.
      ChildChecks c;
      if (fault.mounts) {
        // The mount covers the fixture's directory, so SysSwap.dat cannot be seen inside it, which
        // is why the listing expected below differs between the two cases.
        if (!mountTmpfs(at("c/boot"), 64 * 1024)) return std::string("skip: no tmpfs: ") + strerror(errno);
      } else {
        // Passing the size limit raises SIGXFSZ, which by default kills the process. Ignored, it
        // lets the write fail with an error that HostFiles can report. The limit ends with the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      writeFile("c/boot/SYSSWAP.DAT", old);
      HostDrives d({{'C', at("c")}});
      HostFiles f(d);
      c.expect(f.openForWriting(Text("C:\\BOOT\\SYSSWAP.DAT"), 1).ok(), "opened");
      const Status s = f.write(1, big.data(), static_cast<unsigned>(big.size()));
      c.equal(s.failed() ? s.error() : "", dos_error::kDiskFull, "the write");
      c.expect(f.closeFile(1).ok(), "the close after the reported failure succeeds");
      c.expect(readFile("c/boot/SYSSWAP.DAT") == old, "the old file is whole");
      std::set<std::string> wanted{"SYSSWAP.DAT"};
      if (!fault.mounts) wanted.insert("SysSwap.dat");
      c.expect(names("c/boot") == wanted, "nothing is left beside it");
      return c.failures();
    };
    const std::string result = fault.mounts ? inPrivateMounts(body) : inChild(body);
    // rfind with position 0 tests for a prefix. A fault that cannot be made here skips its own
    // turn and leaves the other one to run, which GTEST_SKIP would not.
    if (result.rfind("skip: ", 0) == 0) {
      printf("skipped (%s): %s\n", fault.name, result.c_str());
      continue;
    }
    EXPECT_EQ(result, "");
  }
}

// checkWritable proves a write could happen and changes nothing: not the file's bytes, size or
// time, and nothing is left beside it.
// What a killed run's writes left goes once its directory is next used; only names of that exact
// form whose process is gone.
TEST_F(HostFilesTest, AKilledRunsTemporaryFilesGoAtTheNextStart) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  // The wait matters: until it is reaped, an ended child still holds its process number and can
  // look alive to a check by number.
  waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), live = std::to_string(getpid());
  // The first two names have the full form and a dead process. Of the rest, one belongs to this
  // running test, and the others break the form: a trailing letter, no second number, something in
  // front, no process number.
  const std::string names[] = {".sysswap+" + dead + "+0", ".sysswap+" + dead + "+17",
                               ".sysswap+" + live + "+0", ".sysswap+" + dead + "+0x",
                               ".sysswap+" + dead, "x.sysswap+" + dead + "+0", ".sysswap++0"};
  const bool stays[] = {false, false, true, true, true, true, true};
  for (const std::string& n : names) writeFile("c/boot/" + n, "half");
  writeFile("c/" + names[0], "half");
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  ASSERT_TRUE(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 1).ok());
  // The two arrays are paired by index. sizeof serves as the element count because a bool takes
  // one byte on these hosts.
  for (size_t i = 0; i < sizeof stays; ++i) EXPECT_EQ(exists("c/boot/" + names[i]), stays[i]) << names[i];
  // The drive's root, where the start-up files are replaced, at the first file opened too.
  EXPECT_FALSE(exists("c/" + names[0]));
  ASSERT_EQ(mkdir(at("c/sub").c_str(), 0755), 0);
  writeFile("c/sub/" + names[0], "half");
  // A second open in BOOT must not reach into a directory that no path has named so far.
  ASSERT_TRUE(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 2).ok());
  EXPECT_TRUE(exists("c/sub/" + names[0]));  // a directory not used yet
}

TEST_F(HostFilesTest, CheckWritableChangesNothing) {
  writeFile("c/CONFIG.SYS", "files=30\r\n");
  // Access and modification time are both set far in the past, so that any write to the file would
  // visibly move the latter.
  const timespec old[2] = {{1000000, 0}, {1000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, at("c/CONFIG.SYS").c_str(), old, 0), 0);
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  for (const char* path : {"C:\\CONFIG.SYS", "C:\\config.sys", "C:\\NUL"}) {
    bool made = true;
    EXPECT_TRUE(f.checkWritable(Text(path), made).ok()) << path;
    EXPECT_FALSE(made) << path;
  }
  // A name that is not there gets its stand-in, empty, for the caller to delete; a stand-in that
  // is there already is left as it is.
  bool made = false;
  EXPECT_TRUE(f.checkWritable(Text("C:\\BOOT\\NEW.SWX"), made).ok());
  EXPECT_TRUE(made);
  EXPECT_EQ(readFile("c/boot/NEW.SW$"), "");
  EXPECT_TRUE(f.removeFile(Text("C:\\BOOT\\NEW.SW$")).ok());
  writeFile("c/boot/OLD.SW$", "mine");
  EXPECT_TRUE(f.checkWritable(Text("C:\\BOOT\\OLD.SWX"), made).ok());
  // The flag was still true from the call before, so it has been cleared. It tells the caller not
  // to delete a file that was there already.
  EXPECT_FALSE(made);
  EXPECT_EQ(readFile("c/boot/OLD.SW$"), "mine");
  ASSERT_EQ(unlink(at("c/boot/OLD.SW$").c_str()), 0);
  EXPECT_EQ(readFile("c/CONFIG.SYS"), "files=30\r\n");
  struct stat st;
  ASSERT_EQ(stat(at("c/CONFIG.SYS").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000);
  EXPECT_EQ(names("c"), (std::set<std::string>{"CONFIG.SYS", "boot"}));
  EXPECT_EQ(names("c/boot"), (std::set<std::string>{"SysSwap.dat"}));
}

TEST_F(HostFilesTest, CheckWritableFailsWhereAWriteWould) {
  writeFile("c/RO.SYS", "read-only");
  // Root is not held back by permission bits, so the refusal has to come from looking at the
  // file's mode, not from a host call that fails.
  ASSERT_EQ(chmod(at("c/RO.SYS").c_str(), 0444), 0);  // DOS's read-only attribute, for root too
  makeDir("c/AUTOEXEC.BAT");
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  const struct {
    const char* path;
    const char* error;
  } rows[] = {
      {"C:\\RO.SYS", dos_error::kPermissionDenied},
      {"C:\\AUTOEXEC.BAT", dos_error::kPermissionDenied},  // a directory in place of the file
      {"C:\\NODIR\\AUTOEXEC.SWX", dos_error::kPathNotFound},
      {"Q:\\AUTOEXEC.BAT", dos_error::kPathNotFound},
  };
  for (const auto& row : rows) EXPECT_STREQ(writable(f, Text(row.path)).error(), row.error) << row.path;
  EXPECT_EQ(readFile("c/RO.SYS"), "read-only");
  EXPECT_EQ(names("c"), (std::set<std::string>{"AUTOEXEC.BAT", "RO.SYS", "boot"}));
}

// Faults the host makes itself, for root as well: an immutable file or directory (chattr +i)
// and a read-only mount.
TEST_F(HostFilesTest, CheckWritableFailsOnImmutableAndReadOnlyMounts) {
  writeFile("c/CONFIG.SYS", "config");
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  // Counts the faults that could be made. The test is skipped only when there were none; a single
  // one is enough for a result.
  int tried = 0;
  {
    // The block bounds the attribute: it is cleared at the closing brace, without which the file
    // could not be deleted later, even by root.
    Immutable file(at("c/CONFIG.SYS"));
    if (file.set()) {
      ++tried;
      EXPECT_STREQ(writable(f, Text("C:\\CONFIG.SYS")).error(), dos_error::kPermissionDenied);
      EXPECT_STREQ(f.openForWriting(Text("C:\\CONFIG.SYS"), 1).error(), dos_error::kPermissionDenied);
    }
  }
  {
    Immutable directory(at("c/boot"));
    if (directory.set()) {
      ++tried;
      // The file itself is not immutable here, but its directory takes no new names and no
      // renames. As a write is made beside the file and then put in place, it could not happen.
      EXPECT_STREQ(writable(f, Text("C:\\BOOT\\SYSSWAP.DAT")).error(),
                   dos_error::kPermissionDenied);
      EXPECT_STREQ(writable(f, Text("C:\\BOOT\\NEW.DAT")).error(),
                   dos_error::kPermissionDenied);
    }
  }
  const std::string mounted = inPrivateMounts([&]() -> std::string {
    if (!mountReadOnly(at("c/boot"))) return std::string("skip: no read-only bind mount: ") + strerror(errno);
    ChildChecks c;
    HostFiles g(d);
    for (const char* path : {"C:\\BOOT\\SYSSWAP.DAT", "C:\\BOOT\\NEW.DAT"}) {
      const Status s = writable(g, Text(path));
      // A read-only mount has a DOS name of its own, write-protected disk, unlike the permission
      // denied of the immutable cases.
      c.equal(s.failed() ? s.error() : "", dos_error::kDiskWriteProtected, path);
    }
    return c.failures();
  });
  if (mounted.rfind("skip: ", 0) != 0) {
    ++tried;
    EXPECT_EQ(mounted, "");
  }
  if (tried == 0) GTEST_SKIP() << "neither chattr +i nor a read-only mount can be had here; "
                               << mounted;
  EXPECT_EQ(readFile("c/CONFIG.SYS"), "config");
  EXPECT_EQ(names("c/boot"), (std::set<std::string>{"SysSwap.dat"}));
}

TEST_F(HostFilesTest, DriveSpaceOfTheMappedDirectory) {
  // G is mapped, but to a directory that does not exist; it must be answered like Q, which has no
  // mapping.
  HostDrives d({{'C', at("c")}, {'G', at("gone")}});
  HostFiles f(d);
  DriveSpace space;
  EXPECT_STREQ(f.driveSpace('Q', space).error(), dos_error::kInvalidDrive);
  EXPECT_STREQ(f.driveSpace('G', space).error(), dos_error::kInvalidDrive);
  ASSERT_TRUE(f.driveSpace('c', space).ok());
  EXPECT_GT(space.clusterBytes, 0u);
  // On a tmpfs of 1 MiB: the room is at most that, and a file written takes its size from it.
  const std::string result = inPrivateMounts([&]() -> std::string {
    if (!mountTmpfs(at("c"), 1 << 20)) return std::string("skip: no tmpfs: ") + strerror(errno);
    ChildChecks c;
    HostFiles g(d);
    DriveSpace before, after;
    c.expect(g.driveSpace('C', before).ok(), "room before");
    // An empty tmpfs may use a little of its size for itself, hence a range: from 524288 to
    // 1048576 bytes free.
    c.expect(before.freeBytes <= (1u << 20) && before.freeBytes >= (1u << 19), "1 MiB or a little less");
    writeFile("c/BIG.DAT", std::string(256 * 1024, 'x'));
    c.expect(g.driveSpace('C', after).ok(), "room after");
    c.expect(before.freeBytes - after.freeBytes >= 256 * 1024, "the file's room is taken");
    return c.failures();
  });
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "");
}

TEST_F(HostFilesTest, RemoveFileTakesOnlyTheName) {
  makeDir("outside");
  writeFile("outside/shared", "shared");
  ASSERT_EQ(link(at("outside/shared").c_str(), at("c/boot/STACKER.SWX").c_str()), 0);
  writeFile("c/boot/RO.SWX", "kept");
  // On the host, deleting a file depends on the directory's permissions, not the file's, so a
  // plain unlink would succeed. DOS refuses to delete a read-only file, and that rule is kept.
  ASSERT_EQ(chmod(at("c/boot/RO.SWX").c_str(), 0444), 0);
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  EXPECT_TRUE(f.removeFile(Text("c:\\boot\\stacker.swx")).ok());
  EXPECT_FALSE(exists("c/boot/STACKER.SWX"));
  EXPECT_EQ(readFile("outside/shared"), "shared");
  EXPECT_STREQ(f.removeFile(Text("C:\\BOOT\\STACKER.SWX")).error(), dos_error::kFileNotFound);
  EXPECT_STREQ(f.removeFile(Text("C:\\NODIR\\X")).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(f.removeFile(Text("C:\\BOOT\\RO.SWX")).error(), dos_error::kPermissionDenied);
  EXPECT_STREQ(f.removeFile(Text("C:\\BOOT\\NUL")).error(), dos_error::kPermissionDenied);
  EXPECT_EQ(readFile("c/boot/RO.SWX"), "kept");
}

TEST_F(HostFilesTest, ReplaceFileRenamesOverTheTarget) {
  writeFile("c/boot/SYSSWAP.NEW", "new");
  writeFile("c/boot/RO.DAT", "ro");
  ASSERT_EQ(chmod(at("c/boot/RO.DAT").c_str(), 0444), 0);
  makeDir("c/boot/DIR.DAT");
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  EXPECT_STREQ(f.replaceFile(Text("C:\\BOOT\\NONE.NEW"), Text("C:\\BOOT\\SYSSWAP.DAT")).error(),
               dos_error::kFileNotFound);
  // Both refusals must leave the source in place too: the replacement that succeeds below still
  // needs SYSSWAP.NEW.
  EXPECT_STREQ(f.replaceFile(Text("C:\\BOOT\\SYSSWAP.NEW"), Text("C:\\BOOT\\RO.DAT")).error(),
               dos_error::kPermissionDenied);
  EXPECT_STREQ(f.replaceFile(Text("C:\\BOOT\\SYSSWAP.NEW"), Text("C:\\BOOT\\DIR.DAT")).error(),
               dos_error::kPermissionDenied);
  EXPECT_EQ(readFile("c/boot/RO.DAT"), "ro");
  ASSERT_TRUE(f.replaceFile(Text("C:\\BOOT\\SYSSWAP.NEW"), Text("C:\\BOOT\\SYSSWAP.DAT")).ok());
  EXPECT_EQ(readFile("c/boot/SysSwap.dat"), "new");  // the existing name, as it is spelt
  EXPECT_EQ(names("c/boot"), (std::set<std::string>{"DIR.DAT", "RO.DAT", "SysSwap.dat"}));
  // Two names of one file: the file ends under the target's name alone.
  ASSERT_EQ(link(at("c/boot/SysSwap.dat").c_str(), at("c/boot/TWIN.NEW").c_str()), 0);
  // POSIX rename does nothing and reports success when both names already belong to one file, so
  // rename alone would leave TWIN.NEW standing.
  ASSERT_TRUE(f.replaceFile(Text("C:\\BOOT\\TWIN.NEW"), Text("C:\\BOOT\\SYSSWAP.DAT")).ok());
  EXPECT_FALSE(exists("c/boot/TWIN.NEW"));
  EXPECT_EQ(readFile("c/boot/SysSwap.dat"), "new");
}

// A reader that opens the target again and again during repeated replacements finds it every
// time, and always whole: the old contents or the new, never a part or nothing.
TEST_F(HostFilesTest, ReplaceFileIsAtomic) {
  // Different letters and different lengths, so that a mixture, a shortened copy or an empty file
  // equals neither.
  const std::string first(50000, 'a'), second(70000, 'b');
  writeFile("c/boot/SysSwap.dat", first);
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  std::atomic<bool> stop{false};
  std::atomic<unsigned long> reads{0}, torn{0};
  std::thread reader([&] {
    while (!stop) {
      // Reads the host file directly and not through f, so the two threads share nothing but the
      // file and the atomic variables.
      const std::string seen = readFile("c/boot/SysSwap.dat");
      if (seen != first && seen != second) ++torn;
      ++reads;
    }
  });
  for (int i = 0; i < 300; ++i) {
    // The file starts with the first text, so turn 0 puts in the second and the texts alternate
    // from there: each replacement really changes what the reader may see.
    const std::string& next = i % 2 ? first : second;
    ASSERT_TRUE(f.openForWriting(Text("C:\\BOOT\\SYSSWAP.NEW"), 1).ok());
    ASSERT_TRUE(f.write(1, next.data(), static_cast<unsigned>(next.size())).ok());
    ASSERT_TRUE(f.closeFile(1).ok());
    ASSERT_TRUE(f.replaceFile(Text("C:\\BOOT\\SYSSWAP.NEW"), Text("C:\\BOOT\\SYSSWAP.DAT")).ok());
  }
  stop = true;
  reader.join();
  printf("replaceFile: %lu reads during 300 replacements\n", reads.load());
  // Without at least one read, a count of no torn reads would prove nothing.
  EXPECT_GT(reads.load(), 0u);
  EXPECT_EQ(torn.load(), 0u);
}

TEST(StatusFromErrno, MapsHostErrorsToDosNames) {
  EXPECT_TRUE(statusFromErrno(0).ok());
  EXPECT_STREQ(statusFromErrno(ENOENT).error(), dos_error::kFileNotFound);
  // ENOENT alone cannot tell a missing file from a missing directory; the second argument picks
  // the path's name for it.
  EXPECT_STREQ(statusFromErrno(ENOENT, true).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(statusFromErrno(ENOTDIR).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(statusFromErrno(EACCES).error(), dos_error::kPermissionDenied);
  EXPECT_STREQ(statusFromErrno(EPERM).error(), dos_error::kPermissionDenied);
  EXPECT_STREQ(statusFromErrno(EROFS).error(), dos_error::kDiskWriteProtected);
  EXPECT_STREQ(statusFromErrno(ENOSPC).error(), dos_error::kDiskFull);
  EXPECT_STREQ(statusFromErrno(EDQUOT).error(), dos_error::kDiskFull);
  EXPECT_STREQ(statusFromErrno(EMFILE).error(), dos_error::kTooManyFiles);
  EXPECT_STREQ(statusFromErrno(ENOMEM).error(), dos_error::kOutOfMemory);
  EXPECT_STREQ(statusFromErrno(EBADF).error(), dos_error::kIllegalFunctionCall);
  EXPECT_STREQ(statusFromErrno(ENAMETOOLONG).error(), dos_error::kBadFileName);
  EXPECT_STREQ(statusFromErrno(EIO).error(), dos_error::kDeviceIoError);
  EXPECT_STREQ(statusFromErrno(ENOMEDIUM).error(), dos_error::kDiskNotReady);
}

}  // namespace
