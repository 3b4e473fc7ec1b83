// HostFiles: the two channels over HostDrives, raw bytes, DOS failure names.
#include "platform/host/host_files.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host_fixture.h"

namespace {

class HostFilesTest : public HostTempDir {
 protected:
  void SetUp() override {
    HostTempDir::SetUp();
    makeDir("c");
    makeDir("c/boot");
    writeFile("c/boot/SysSwap.dat", "C:\\BOOT\\\r\nCold Boot\r\n");
  }
  std::string readAll(HostFiles& f, int channel) {
    std::string out;
    char buf[7];
    for (;;) {
      unsigned got = 99;
      Status s = f.read(channel, buf, sizeof buf, got);
      EXPECT_TRUE(s.ok()) << s.error();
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
  EXPECT_TRUE(f.closeFile(2).ok());
}

TEST_F(HostFilesTest, WritingCreatesAnUpperCaseNameOrReplaces) {
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  ASSERT_TRUE(f.openForWriting(Text("C:\\boot\\new.dat"), 2).ok());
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
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT\\NONE.DAT"), 1).error(), dos_error::kFileNotFound);
  EXPECT_STREQ(f.openForReading(Text("C:\\NODIR\\X.DAT"), 1).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(f.openForWriting(Text("C:\\NODIR\\X.DAT"), 1).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(f.openForReading(Text("E:\\X.DAT"), 1).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT"), 1).error(), dos_error::kPermissionDenied);
  EXPECT_STREQ(f.openForWriting(Text("C:\\BOOT"), 1).error(), dos_error::kPermissionDenied);
  EXPECT_STREQ(f.openForWriting(Text("C:\\BOOT\\A?B"), 1).error(), dos_error::kBadFileName);
  EXPECT_FALSE(f.isOpen(1));

  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 0).error(),
               dos_error::kIllegalFunctionCall);
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 3).error(),
               dos_error::kIllegalFunctionCall);
  ASSERT_TRUE(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 1).ok());
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT\\SYSSWAP.DAT"), 1).error(),
               dos_error::kFileAlreadyOpen);
  EXPECT_STREQ(f.openForWriting(Text("C:\\BOOT\\OTHER.DAT"), 1).error(),
               dos_error::kFileAlreadyOpen);
  EXPECT_FALSE(exists("c/boot/OTHER.DAT"));
  EXPECT_STREQ(f.write(1, "x", 1).error(), dos_error::kIllegalFunctionCall);  // open for reading
  unsigned got = 5;
  char buf[4];
  EXPECT_STREQ(f.read(2, buf, sizeof buf, got).error(), dos_error::kIllegalFunctionCall);
  EXPECT_EQ(got, 0u);
  EXPECT_STREQ(f.write(2, "x", 1).error(), dos_error::kIllegalFunctionCall);
  EXPECT_STREQ(f.write(9, "x", 1).error(), dos_error::kIllegalFunctionCall);
}

TEST_F(HostFilesTest, NulReadsEmptyAndSwallowsWrites) {
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  ASSERT_TRUE(f.openForWriting(Text("C:\\BOOT\\NUL"), 1).ok());
  ASSERT_TRUE(f.write(1, "gone", 4).ok());
  ASSERT_TRUE(f.closeFile(1).ok());
  EXPECT_FALSE(exists("c/boot/NUL"));
  ASSERT_TRUE(f.openForReading(Text("NUL"), 2).ok());
  EXPECT_EQ(readAll(f, 2), "");
}

TEST_F(HostFilesTest, SymbolicLinkOutOfTheDriveIsRefused) {
  makeDir("outside");
  writeFile("outside/x.txt", "secret");
  makeLink("c/boot/X.TXT", at("outside/x.txt"));
  makeLink("c/boot/NEW.TXT", at("outside/new.txt"));  // dangling, would create outside
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  EXPECT_STREQ(f.openForReading(Text("C:\\BOOT\\X.TXT"), 1).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(f.openForWriting(Text("C:\\BOOT\\X.TXT"), 1).error(), dos_error::kPathNotFound);
  EXPECT_STREQ(f.openForWriting(Text("C:\\BOOT\\new.txt"), 1).error(), dos_error::kPathNotFound);
  EXPECT_EQ(readFile("outside/x.txt"), "secret");
  EXPECT_FALSE(exists("outside/new.txt"));
}

TEST_F(HostFilesTest, FullDeviceIsDiskFull) {
  struct stat st;
  if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  HostDrives d({{'Z', "/dev"}});
  HostFiles f(d);
  ASSERT_TRUE(f.openForWriting(Text("Z:\\FULL"), 1).ok());
  EXPECT_STREQ(f.write(1, "x", 1).error(), dos_error::kDiskFull);
  EXPECT_TRUE(f.closeFile(1).ok());
}

TEST_F(HostFilesTest, ReadOnlyFileIsPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  writeFile("c/boot/RO.DAT", "r");
  ASSERT_EQ(chmod(at("c/boot/RO.DAT").c_str(), 0444), 0);
  HostDrives d({{'C', at("c")}});
  HostFiles f(d);
  EXPECT_STREQ(f.openForWriting(Text("C:\\BOOT\\RO.DAT"), 1).error(), dos_error::kPermissionDenied);
}

TEST(StatusFromErrno, MapsHostErrorsToDosNames) {
  EXPECT_TRUE(statusFromErrno(0).ok());
  EXPECT_STREQ(statusFromErrno(ENOENT).error(), dos_error::kFileNotFound);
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
