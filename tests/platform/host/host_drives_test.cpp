// HostDrives: drive mapping, current drive and directories, and the DOS path resolver.
#include "platform/host/host_drives.h"

#include <sys/stat.h>

#include <random>
#include <string>

#include "host_fixture.h"

namespace {

// Builds a small host tree with two mapped directories, c and d, beside an unmapped one, outside,
// and checks that DOS paths resolve to the right host entry and to nothing beyond the mapped
// directories. A resolve takes the path bytes and fills a ResolvedPath, which hostPathOf turns
// back into a host path for comparison. Each fixture test makes its own HostDrives, because the
// current drive and the current directory of each drive live in that object and carry over from
// one call to the next. The path parser is also tested alone, without a tree, and the last test
// sends random paths through the same resolver.
class HostDrivesTest : public HostTempDir {
 protected:
  // The host names differ in case from most DOS spellings used below: C:\BOOT\SYSSWAP.DAT can be
  // found as c/boot/SysSwap.dat only by a search that ignores case.
  void SetUp() override {
    HostTempDir::SetUp();
    makeDir("c");
    makeDir("c/boot");
    writeFile("c/boot/SysSwap.dat", "x");
    writeFile("c/AUTOEXEC.BAT", "a");
    makeDir("d");
    makeDir("d/util");
    makeDir("outside");
    writeFile("outside/secret.txt", "secret");
    // A relative link target counts from the directory that holds the link, so "../outside" leaves
    // c for its sibling. The target of dangling is never created, link_in stays within the drive,
    // and abs_out leaves it by an absolute path.
    makeLink("c/link_out", "../outside");
    makeLink("c/secret_link", "../outside/secret.txt");
    makeLink("c/dangling", "../outside/nothing");
    makeLink("c/link_in", "boot");
    makeLink("c/abs_out", at("outside"));
    // A FIFO is neither a regular file nor a directory, so it gives the tests a NotAFile entry
    // that is not a link.
    ASSERT_EQ(mkfifo(at("c/fifo").c_str(), 0644), 0);
  }
  HostDrives drives() { return HostDrives({{'C', at("c")}, {'d', at("d")}}); }
};

// One path and what it should give. When error is set the loop stops after comparing it, so kind,
// host and dos are not looked at in those rows.
struct Row {
  const char* path;
  const char* error;  // nullptr: resolves
  PathKind kind;
  const char* host;  // relative to the temporary directory
  // The full DOS name in upper case, with the drive letter and without a trailing separator,
  // except for a root such as C:\.
  const char* dos;
};

TEST_F(HostDrivesTest, ResolvesPathsAsTheTableSays) {
  const Row rows[] = {
      {"C:\\BOOT\\SYSSWAP.DAT", nullptr, PathKind::File, "c/boot/SysSwap.dat", "C:\\BOOT\\SYSSWAP.DAT"},
      {"c:/boot/sysswap.dat", nullptr, PathKind::File, "c/boot/SysSwap.dat", "C:\\BOOT\\SYSSWAP.DAT"},
      {"C:\\BOOT/SysSwap.DAT", nullptr, PathKind::File, "c/boot/SysSwap.dat", "C:\\BOOT\\SYSSWAP.DAT"},
      {"\\BOOT\\SYSSWAP.DAT", nullptr, PathKind::File, "c/boot/SysSwap.dat", "C:\\BOOT\\SYSSWAP.DAT"},
      {"BOOT\\SYSSWAP.DAT", nullptr, PathKind::File, "c/boot/SysSwap.dat", "C:\\BOOT\\SYSSWAP.DAT"},
      {"C:BOOT\\SYSSWAP.DAT", nullptr, PathKind::File, "c/boot/SysSwap.dat", "C:\\BOOT\\SYSSWAP.DAT"},
      {"C:\\BOOT\\SYSSWAP.DAT.", nullptr, PathKind::File, "c/boot/SysSwap.dat", "C:\\BOOT\\SYSSWAP.DAT"},
      {"C:\\BOOT\\new.dat", nullptr, PathKind::Missing, "c/boot/NEW.DAT", "C:\\BOOT\\NEW.DAT"},
      {"C:\\Boot\\", nullptr, PathKind::Directory, "c/boot", "C:\\BOOT"},
      {"C:\\", nullptr, PathKind::Directory, "c", "C:\\"},
      {"C:", nullptr, PathKind::Directory, "c", "C:\\"},
      {".", nullptr, PathKind::Directory, "c", "C:\\"},
      {"..", nullptr, PathKind::Directory, "c", "C:\\"},
      {"C:\\..\\..\\..\\AUTOEXEC.BAT", nullptr, PathKind::File, "c/AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT"},
      {"C:\\BOOT\\..\\..\\BOOT\\.\\SYSSWAP.DAT", nullptr, PathKind::File, "c/boot/SysSwap.dat", "C:\\BOOT\\SYSSWAP.DAT"},
      {"D:\\UTIL", nullptr, PathKind::Directory, "d/util", "D:\\UTIL"},
      {"C:\\BOOT\\NUL", nullptr, PathKind::NulDevice, "", "C:\\BOOT\\NUL"},
      {"nul", nullptr, PathKind::NulDevice, "", "C:\\NUL"},
      {"C:\\BOOT\\nul.txt", nullptr, PathKind::NulDevice, "", "C:\\BOOT\\NUL.TXT"},
      // A symbolic link is no DOS file, wherever it leads: named, it is not a file; on the way,
      // it is no directory.
      {"C:\\LINK_IN", nullptr, PathKind::NotAFile, "c/link_in", "C:\\LINK_IN"},
      {"C:\\LINK_OUT", nullptr, PathKind::NotAFile, "c/link_out", "C:\\LINK_OUT"},
      {"C:\\SECRET_LINK", nullptr, PathKind::NotAFile, "c/secret_link", "C:\\SECRET_LINK"},
      {"C:\\dangling", nullptr, PathKind::NotAFile, "c/dangling", "C:\\DANGLING"},
      {"C:\\FIFO", nullptr, PathKind::NotAFile, "c/fifo", "C:\\FIFO"},
      // Failures.
      {"", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"E:\\X.DAT", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"E:", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\NODIR\\X.DAT", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\NODIR\\", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\NODIR\\NUL", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\AUTOEXEC.BAT\\X", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\AUTOEXEC.BAT\\", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\LINK_OUT\\SECRET.TXT", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\LINK_OUT\\", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\ABS_OUT\\SECRET.TXT", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\LINK_IN\\SYSSWAP.DAT", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\LINK_IN\\", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\FIFO\\", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\SECRET_LINK\\X", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\BOOT\\A<B.DAT", dos_error::kBadFileName, PathKind::Missing, "", ""},
      {"C:\\BOOT\\*.DAT", dos_error::kBadFileName, PathKind::Missing, "", ""},
      {"C:\\BOOT\\A\"B", dos_error::kBadFileName, PathKind::Missing, "", ""},
      {"C:\\BOOT\\X\x01Y", dos_error::kBadFileName, PathKind::Missing, "", ""},
      {"C:\\BOOT\\X:Y", dos_error::kBadFileName, PathKind::Missing, "", ""},
      {"C:\\BOOT\\...", dos_error::kBadFileName, PathKind::Missing, "", ""},
      {"C:\\A|B\\X.DAT", dos_error::kPathNotFound, PathKind::Missing, "", ""},
      {"C:\\BOOT\\A>B\\", dos_error::kPathNotFound, PathKind::Missing, "", ""},
  };
  // No row changes the drive or directory, so relative rows such as BOOT\SYSSWAP.DAT start at the
  // root of C.
  HostDrives d = drives();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // A new result for each row, so that nothing left by the row before can satisfy a comparison.
    ResolvedPath r;
    Status s = d.resolve(Text(row.path), r);
    if (row.error) {
      ASSERT_TRUE(s.failed());
      EXPECT_STREQ(s.error(), row.error);
      continue;
    }
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(r.kind, row.kind);
    // The NUL device has no host entry, so its host path must be empty; at("") would name
    // something under the temporary directory instead.
    EXPECT_EQ(hostPathOf(r), row.kind == PathKind::NulDevice ? std::string() : at(row.host));
    EXPECT_EQ(r.dosPath, row.dos);
  }
}

// The length is passed explicitly: sizeof is 22, less the closing zero is 21, which takes in the
// inner zero and the X. A resolver that stopped at the inner zero would see 19 characters and find
// the existing SYSSWAP.DAT.
TEST_F(HostDrivesTest, EmbeddedZeroByteIsABadName) {
  HostDrives d = drives();
  const char path[] = "C:\\BOOT\\SYSSWAP.DAT\0X";
  ResolvedPath r;
  Status s = d.resolve(path, sizeof path - 1, r);
  ASSERT_TRUE(s.failed());
  EXPECT_STREQ(s.error(), dos_error::kBadFileName);
}

TEST_F(HostDrivesTest, CurrentDriveIsCWhenMappedElseTheFirstLetter) {
  EXPECT_EQ(drives().currentDrive(), 'C');
  // F is listed first, yet D is current: the lowest letter wins, not the order of the list.
  EXPECT_EQ(HostDrives({{'F', at("d")}, {'D', at("c")}}).currentDrive(), 'D');
  // With no drives at all the current drive is 0, and a relative path then has nothing to start
  // from and fails as path not found.
  EXPECT_EQ(HostDrives({}).currentDrive(), 0);
  HostDrives none({});
  ResolvedPath r;
  EXPECT_STREQ(none.resolve(Text("X.DAT"), r).error(), dos_error::kPathNotFound);
}

TEST_F(HostDrivesTest, FromEnvironmentTakesTheDriveVariables) {
  // The env array holds pointers into these strings, so they have to outlive the call that reads
  // it.
  std::string c = "SYSSWAP_DRIVE_C=" + at("c");
  std::string e = "SYSSWAP_DRIVE_E=" + at("d");
  // Just one upper-case letter may follow the prefix: "d", nothing and "FF" are all passed over.
  // The null pointer ends the list, as in environ.
  const char* env[] = {"PATH=/bin", c.c_str(), "SYSSWAP_DRIVE_d=/tmp", "SYSSWAP_DRIVE_=/tmp",
                       "SYSSWAP_DRIVE_FF=/tmp", e.c_str(), nullptr};
  HostDrives d = HostDrives::fromEnvironment(env);
  EXPECT_TRUE(d.isMapped('C'));
  // A query ignores case, although a variable name with a lower-case letter is not accepted.
  EXPECT_TRUE(d.isMapped('e'));
  EXPECT_FALSE(d.isMapped('D'));
  EXPECT_FALSE(d.isMapped('F'));
  EXPECT_EQ(d.hostRoot('C'), at("c"));
  EXPECT_EQ(d.currentDrive(), 'C');
}

TEST_F(HostDrivesTest, CurrentDirectoryPerDriveStaysInForce) {
  HostDrives d = drives();
  EXPECT_EQ(d.currentDirectory(), "C:\\");
  ASSERT_TRUE(d.changeDirectory("boot", 4).ok());
  EXPECT_EQ(d.currentDirectory(), "C:\\BOOT");
  ASSERT_TRUE(d.changeDirectory("D:\\UTIL", 7).ok());
  EXPECT_EQ(d.currentDrive(), 'C');  // CD D:\X changes D's directory, not the drive
  EXPECT_EQ(d.currentDirectory('D'), "D:\\UTIL");

  ResolvedPath r;
  // A relative name starts in the current directory of its drive: SYSSWAP.DAT in C:\BOOT, and
  // D:NEW.TXT in D:\UTIL even while C is the current drive.
  ASSERT_TRUE(d.resolve(Text("SYSSWAP.DAT"), r).ok());
  EXPECT_EQ(hostPathOf(r), at("c/boot/SysSwap.dat"));
  ASSERT_TRUE(d.resolve(Text("D:NEW.TXT"), r).ok());
  EXPECT_EQ(hostPathOf(r), at("d/util/NEW.TXT"));
  ASSERT_TRUE(d.resolve(Text("..\\AUTOEXEC.BAT"), r).ok());
  EXPECT_EQ(hostPathOf(r), at("c/AUTOEXEC.BAT"));

  // Switching drives brings back the directory each one was left in: D:\UTIL here, and C:\BOOT
  // again further down.
  ASSERT_TRUE(d.setCurrentDrive('d'));
  EXPECT_EQ(d.currentDirectory(), "D:\\UTIL");
  UniqueFd current;
  ASSERT_TRUE(d.openCurrentDirectory(current).ok());
  struct stat a, b;
  ASSERT_EQ(fstat(current.get(), &a), 0);
  ASSERT_EQ(stat(at("d/util").c_str(), &b), 0);
  // Equal inode numbers show that the descriptor refers to the d/util directory itself, a stronger
  // check than comparing names.
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_FALSE(d.setCurrentDrive('Q'));
  EXPECT_EQ(d.currentDrive(), 'D');
  ASSERT_TRUE(d.setCurrentDrive('C'));
  EXPECT_EQ(d.currentDirectory(), "C:\\BOOT");

  // A missing name, a file, links leading out of or staying within the drive, and an unmapped
  // drive are all refused, and a refused change must leave C:\BOOT in force.
  EXPECT_TRUE(d.changeDirectory("\\NOPE", 5).failed());
  EXPECT_TRUE(d.changeDirectory("\\AUTOEXEC.BAT", 13).failed());
  EXPECT_TRUE(d.changeDirectory("\\LINK_OUT", 9).failed());
  EXPECT_TRUE(d.changeDirectory("\\LINK_IN", 8).failed());
  EXPECT_TRUE(d.changeDirectory("Q:\\", 3).failed());
  EXPECT_EQ(d.currentDirectory(), "C:\\BOOT");
  // From C:\BOOT the first ".." reaches the root and the other two stay there.
  ASSERT_TRUE(d.changeDirectory("..\\..\\..", 8).ok());
  EXPECT_EQ(d.currentDirectory(), "C:\\");
}

// The current directory is kept by name: replaced by a link or a file, it is no directory, and
// nothing is looked up through it.
TEST_F(HostDrivesTest, ACurrentDirectoryReplacedIsNoDirectory) {
  HostDrives d = drives();
  ASSERT_TRUE(d.changeDirectory("\\BOOT", 5).ok());
  // The real directory is moved away while its name stays current, which frees the name for the
  // link and then the file.
  ASSERT_EQ(rename(at("c/boot").c_str(), at("c/boot.old").c_str()), 0);
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    // The link leads to a directory that does hold secret.txt, so SECRET.TXT below would be found
    // if the link were followed.
    if (link) makeLink("c/boot", "../outside");
    else writeFile("c/boot", "x");
    ResolvedPath r;
    EXPECT_STREQ(d.resolve(Text("C:"), r).error(), dos_error::kPathNotFound);
    EXPECT_STREQ(d.resolve(Text("."), r).error(), dos_error::kPathNotFound);
    EXPECT_STREQ(d.resolve(Text("SECRET.TXT"), r).error(), dos_error::kPathNotFound);
    UniqueFd current;
    EXPECT_TRUE(d.openCurrentDirectory(current).failed());
    // Frees the name again, so that the second round can put a file there.
    ASSERT_EQ(unlink(at("c/boot").c_str()), 0);
  }
}

TEST_F(HostDrivesTest, ExactSpellingWinsOverOtherCase) {
  // Now two names differ only in case, which needs a host file system that tells them apart. Each
  // must be reachable by its exact spelling.
  writeFile("c/boot/sysswap.dat", "lower");
  HostDrives d = drives();
  ResolvedPath r;
  ASSERT_TRUE(d.resolve(Text("C:\\BOOT\\sysswap.dat"), r).ok());
  EXPECT_EQ(hostPathOf(r), at("c/boot/sysswap.dat"));
  ASSERT_TRUE(d.resolve(Text("C:\\BOOT\\SysSwap.dat"), r).ok());
  EXPECT_EQ(hostPathOf(r), at("c/boot/SysSwap.dat"));
}

TEST(ParseDosPath, SplitsDriveRootAndNames) {
  DosPathParts p;
  ASSERT_TRUE(parseDosPath("c:\\A\\\\B/", 8, p).ok());
  EXPECT_EQ(p.drive, 'C');
  EXPECT_TRUE(p.rooted);
  EXPECT_TRUE(p.trailingSeparator);
  ASSERT_EQ(p.components.size(), 2u);
  EXPECT_EQ(p.components[0], "A");
  EXPECT_EQ(p.components[1], "B");
  // The same result object is used again, so the parser has to clear the drive and the rooted flag
  // left by the first path.
  ASSERT_TRUE(parseDosPath("X", 1, p).ok());
  EXPECT_EQ(p.drive, 0);
  EXPECT_FALSE(p.rooted);
  std::string longName(300, 'A');
  EXPECT_STREQ(parseDosPath(longName.data(), longName.size(), p).error(), dos_error::kBadFileName);
  // A null pointer with length 0 counts as the empty path and fails as the empty row in the table
  // does.
  EXPECT_STREQ(parseDosPath(nullptr, 0, p).error(), dos_error::kPathNotFound);
}

// Arbitrary bytes never crash the resolver and never name anything outside the drive.
TEST_F(HostDrivesTest, ArbitraryInputNeverLeavesTheDrive) {
  const char* pieces[] = {"..", ".", "\\", "/", "C:", "D:", "E:", "boot", "BOOT", "link_out",
                          "LINK_OUT", "secret_link", "link_in", "dangling", "abs_out", "x",
                          "\x01", "<", "NUL", ":", "*", "...", " ", "SYSSWAP.DAT", "\xff", "\0"};
  // The fixed seed gives the same inputs in every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  HostDrives d = drives();
  ASSERT_TRUE(d.changeDirectory("\\BOOT", 5).ok());
  const std::string rootC = at("c"), rootD = at("d");
  // The separator is part of the comparison: for a root /t/c, /t/c/boot is inside but /t/cx is
  // not.
  auto inside = [](const std::string& root, const std::string& p) {
    return p == root || p.compare(0, root.size() + 1, root + "/") == 0;
  };
  for (int i = 0; i < 4000; ++i) {
    std::string path;
    // Joins 0 to 7 pieces, where 0 gives the empty path. About one piece in four is a random byte
    // instead of an entry from the list.
    int n = static_cast<int>(rng() % 8);
    for (int k = 0; k < n; ++k) {
      if (rng() % 4 == 0) {
        path += static_cast<char>(rng() % 256);
      } else {
        const char* piece = pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        // The "\0" entry reads as an empty C string, so it is turned into a single zero byte here;
        // appended as it is, it would add nothing.
        path += *piece ? std::string(piece) : std::string(1, '\0');
      }
    }
    ResolvedPath r;
    Status s = d.resolve(path.data(), path.size(), r);
    // A failed resolve and the NUL device must not leave an open directory in the result.
    if (s.failed() || r.kind == PathKind::NulDevice) {
      EXPECT_FALSE(r.directory.valid());
      continue;
    }
    ASSERT_TRUE(r.drive == 'C' || r.drive == 'D');
    const std::string& root = r.drive == 'C' ? rootC : rootD;
    const std::string host = hostPathOf(r);
    EXPECT_TRUE(inside(root, host)) << "input: " << path << " -> " << host;
    struct stat st;
    // The reported kind is checked against the entry on disk. A link has to show up as itself
    // here, since NotAFile expects neither a regular file nor a directory.
    const bool there = r.entryStatus(st);
    switch (r.kind) {
      case PathKind::Missing: EXPECT_FALSE(there) << host; break;
      case PathKind::File: EXPECT_TRUE(there && S_ISREG(st.st_mode)) << host; break;
      case PathKind::Directory: EXPECT_TRUE(there && S_ISDIR(st.st_mode)) << host; break;
      case PathKind::NotAFile:
        EXPECT_TRUE(there && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) << host;
        break;
      case PathKind::NulDevice: break;
    }
  }
}

}  // namespace
