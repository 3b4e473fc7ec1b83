// Real faults of the host under the switch: a nearly full disk, a write-protected disk, files and
// directories that cannot be written, settings that name the wrong place. Each must be refused
// before the first COPY with nothing changed. Mounting and file attributes need root: where the
// host refuses them the test says so and is skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <string>

#include "hardening/hardening_pc.h"

namespace {
// A small file system mounted over a directory for the life of the object.
class Mount {
 public:
  Mount(const std::string& dir, const char* type, const char* options, unsigned long flags = 0)
      : dir_(dir) {
    mounted_ = ::mount(type, dir.c_str(), type, flags, options) == 0;
  }
  ~Mount() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // The mount made read-only (a write-protected disk).
  bool makeReadOnly() {
    return ::mount("none", dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_BIND, nullptr) == 0 ||
           ::mount("none", dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string dir_;
  bool mounted_ = false;
};

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The standard PC's switch to WORK, expected to be refused with `refusal` and to change nothing.
void expectRefused(HardeningPc& pc, const std::string& refusal, const std::string& what) {
  const DriveFiles before = pc.files();
  const PcRun r = pc.run("key ENTER\nscreen\nkey ESC\n");
  EXPECT_TRUE(screenShows(r.transcript, refusal + " - nothing was changed")) << what << "\n" << r.transcript;
  EXPECT_EQ(r.transcript.find("\ncommand COPY "), std::string::npos) << what;
  EXPECT_EQ(r.outcome.kind, Outcome::Kind::Exit) << what;
  EXPECT_EQ(before, pc.files()) << what << "\n" << differences(before, pc.files());
}

TEST(HostFaults, ANearlyFullBootDriveIsRefusedBeforeAnyCopy) {
  HardeningPc pc;
  Mount disk(pc.drive('C'), "tmpfs", "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  installStandardPc(pc);
  pc.write("C:\\AUTOEXEC.BAT", std::string(23 * 1024, 'A'));  // backed up and kept: 23 KB twice
  pc.write("C:\\FILLER.DAT", std::string(24 * 1024, 'F'));
  const DriveFiles before = pc.files();
  const PcRun r = pc.run("key ENTER\nscreen\nkey ESC\n");
  EXPECT_TRUE(screenShows(r.transcript, "Drive C: Disk full - ")) << r.transcript;
  EXPECT_TRUE(screenShows(r.transcript, "free - nothing was changed"));
  EXPECT_EQ(r.transcript.find("\ncommand COPY "), std::string::npos);
  EXPECT_EQ(before, pc.files()) << differences(before, pc.files());
}

TEST(HostFaults, AWriteProtectedBootDiskIsRefusedBeforeAnyCopy) {
  HardeningPc pc;
  Mount disk(pc.drive('C'), "tmpfs", "size=1m");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  installStandardPc(pc);
  ASSERT_TRUE(disk.makeReadOnly());
  expectRefused(pc, "C:\\BOOT\\AUTOEXEC.SWX: Disk write protected", "write-protected disk");
}

TEST(HostFaults, AStartUpFileOrHomeThatCannotBeWrittenIsRefusedBeforeAnyCopy) {
  struct Case {
    const char* file;  // made immutable
    const char* refusal;
  };
  const Case cases[] = {
      {"C:\\CONFIG.SYS", "C:\\CONFIG.SYS: Permission denied"},
      {"C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT: Permission denied"},
      {"C:\\BOOT\\CONFIG.SWX", "C:\\BOOT\\CONFIG.SWX: Permission denied"},
      {"C:\\BOOT", "C:\\BOOT\\AUTOEXEC.SWX: Permission denied"},  // the home directory
  };
  for (const Case& c : cases) {
    HardeningPc pc;
    installStandardPc(pc);
    pc.write("C:\\BOOT\\CONFIG.SWX", "REM an earlier backup\r\n");
    const std::string path = pc.hostPath(c.file);
    if (!run("chattr +i '" + path + "' 2>/dev/null"))
      GTEST_SKIP() << "chattr +i is not available on this file system";
    expectRefused(pc, c.refusal, c.file);
    run("chattr -i '" + path + "'");
  }
}

TEST(HostFaults, SettingsThatNameTheWrongPlaceAreRefusedAndEmptyNoBackup) {
  struct Case {
    const char* bootDrive;
    const char* homeDir;
    const char* refusal;
  };
  const Case cases[] = {
      {"Q", "C:\\BOOT\\", "Drive Q: Invalid drive specification"},
      {"C", "C:\\BOTO\\", "C:\\BOTO\\AUTOEXEC.1ST: Path not found"},
  };
  for (const Case& c : cases) {
    HardeningPc pc;
    installStandardPc(pc);
    pc.write("C:\\BOOT\\AUTOEXEC.SWX", "REM an earlier backup\r\n");
    pc.write("C:\\BOOT\\CONFIG.SWX", "REM an earlier backup\r\n");
    pc.write("C:\\BOOT\\SYSSWAP.DAT",
             dosLines({c.bootDrive, c.homeDir, "Cold Boot", "N", "N", "Stacker Not Present Or Not Found"}));
    expectRefused(pc, c.refusal, c.homeDir);
  }
}
}  // namespace
