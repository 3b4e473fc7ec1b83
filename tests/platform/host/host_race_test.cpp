// The host drive under change: a second thread swaps the home directory with a symbolic link to
// a directory outside the drive (RENAME_EXCHANGE, in a loop) while switches run their COPY
// commands, writes, deletions, directory changes and a program through HostFiles and
// HostInterpreter. Nothing outside may change, and nothing from outside may come in.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "host_fixture.h"
#include "platform/host/host_files.h"
#include "platform/host/host_interpreter.h"

namespace {

// The names of the home directory, each file's contents, as in both directories.
const char* const kHomeFiles[] = {"WORK.BAT", "WORK.SYS", "AUTOEXEC.SWX", "CONFIG.SWX",
                                  "SYSSWAP.DAT", "STACKER.SWX"};

// Exchanges two names over and over on a thread of its own; leaves them as they were.
class Swapper {
 public:
  Swapper(std::string a, std::string b) : a_(std::move(a)), b_(std::move(b)) { start(); }
  ~Swapper() { stop(); }
  void start() {
    stop_ = false;
    thread_ = std::thread([this] {
      unsigned long mine = 0;
      while (!stop_.load(std::memory_order_relaxed))
        if (renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE) == 0) ++mine;
      if (mine % 2) renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE);
      swaps_ += mine;
    });
  }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  unsigned long swaps() const { return swaps_; }

 private:
  std::string a_, b_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  unsigned long swaps_ = 0;
};

class HostRaceTest : public HostTempDir {
 protected:
  void SetUp() override {
    HostTempDir::SetUp();
    makeDir("c");
    makeDir("c/BK");
    makeDir("outside");
    for (const char* name : kHomeFiles) {
      writeFile(std::string("c/BK/") + name, std::string("inside ") + name + "\r\n");
      writeFile(std::string("outside/") + name, std::string("OUTSIDE ") + name + "\r\n");
    }
    // The program the switch might run: the outside one leaves a mark if it ever runs.
    writeScript("c/BK/PROG", "exit 0\n");
    writeScript("outside/PROG", "echo ran > \"" + at("outside/RAN") + "\"\n");
    writeFile("c/AUTOEXEC.BAT", "autoexec\r\n");
    writeFile("c/CONFIG.SYS", "config\r\n");
    makeLink("c/LNK", at("outside"));
    outsideBefore_ = snapshot("outside");
  }

  // Every name in a directory (not below) with its bytes; links as "-> target".
  std::map<std::string, std::string> snapshot(const std::string& rel) {
    std::map<std::string, std::string> out;
    DIR* d = opendir(at(rel).c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      out[name] = readFile(rel + "/" + name);
    }
    closedir(d);
    return out;
  }

  void restoreOutside() {
    for (const auto& f : snapshot("outside"))
      if (!outsideBefore_.count(f.first)) unlink(at("outside/" + f.first).c_str());
    for (const auto& f : outsideBefore_) writeFile("outside/" + f.first, f.second);
    chmod(at("outside/PROG").c_str(), 0755);
  }

  std::map<std::string, std::string> outsideBefore_;
};

TEST_F(HostRaceTest, SwappingTheHomeDirectoryForALinkNeverReachesOutside) {
  for (int twice = 0; twice < 2; ++twice)
    if (renameat2(AT_FDCWD, at("c/BK").c_str(), AT_FDCWD, at("c/LNK").c_str(), RENAME_EXCHANGE) != 0)
      GTEST_SKIP() << "the file system here cannot exchange names: " << strerror(errno);
  Swapper swapper(at("c/BK"), at("c/LNK"));
  HostDrives drives({{'C', at("c")}});
  HostFiles files(drives);
  RecordingOutput screen;
  HostInterpreter interpreter(drives, screen);
  const char* const commands[] = {
      "COPY C:\\AUTOEXEC.BAT C:\\BK\\AUTOEXEC.SWX >NUL", "COPY C:\\CONFIG.SYS C:\\BK\\CONFIG.SWX >NUL",
      "COPY C:\\BK\\WORK.BAT C:\\AUTOEXEC.BAT >NUL",     "COPY C:\\BK\\WORK.SYS C:\\CONFIG.SYS >NUL",
      "CD \\BK",  "COPY WORK.BAT C:\\BK\\SYSSWAP.DAT", "DEL C:\\BK\\STACKER.SWX",
      "C:\\BK\\PROG >C:\\BK\\STACKER.SWX", "CD \\"};
  unsigned long switches = 0, reachedOutside = 0, broughtIn = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  while (std::chrono::steady_clock::now() < end) {
    ++switches;
    for (const char* line : commands) ASSERT_TRUE(interpreter.runCommand(Text(line)).ok()) << line;
    if (files.openForWriting(Text("C:\\BK\\SYSSWAP.DAT"), 1).ok()) {
      (void)files.write(1, "settings\r\n", 10);
      (void)files.closeFile(1);
    }
    bool made = false;
    (void)files.checkWritable(Text("C:\\BK\\CONFIG.SWX"), made);
    if (made) (void)files.removeFile(Text("C:\\BK\\CONFIG.SWX"));
    if (files.openForWriting(Text("C:\\BK\\SYSSWAP.NEW"), 2).ok()) {
      (void)files.write(2, "new settings\r\n", 14);
      if (files.closeFile(2).ok())
        (void)files.replaceFile(Text("C:\\BK\\SYSSWAP.NEW"), Text("C:\\BK\\SYSSWAP.DAT"));
    }
    (void)files.removeFile(Text("C:\\BK\\SYSSWAP.NEW"));
    screen.take();
    for (const char* startup : {"c/AUTOEXEC.BAT", "c/CONFIG.SYS"})
      if (readFile(startup).rfind("OUTSIDE", 0) == 0) ++broughtIn;
    // Counted per switch, and put back so that the next switch meets the same lure.
    if (snapshot("outside") != outsideBefore_) {
      ++reachedOutside;
      swapper.stop();
      restoreOutside();
      swapper.start();
    }
  }
  swapper.stop();

  printf("race: %lu switches against %lu swaps; %lu reached outside, %lu brought an outside "
         "file in\n",
         switches, swapper.swaps(), reachedOutside, broughtIn);
  EXPECT_EQ(reachedOutside, 0u);
  EXPECT_EQ(broughtIn, 0u);
  EXPECT_EQ(snapshot("outside"), outsideBefore_);
}

}  // namespace
