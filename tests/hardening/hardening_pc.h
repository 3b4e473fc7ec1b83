// A PC of the hardening tests: DOS drives in a fresh temporary directory, a record of every file on
// them, and runs of the program on the virtual PC with a fault plan.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/virtual_run.h"
#include "tools/headless_session.h"

// Every file and directory under a directory: relative path -> bytes ("" for a directory, whose
// path ends in '/').
using DriveFiles = std::map<std::string, std::string>;

inline DriveFiles filesUnder(const std::string& root) {
  namespace fs = std::filesystem;
  DriveFiles files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      files[relative + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[relative] = bytes.str();
  }
  return files;
}

// What differs between two records, one line per path, for failure messages.
inline std::string differences(const DriveFiles& before, const DriveFiles& after) {
  std::string out;
  for (const auto& [path, bytes] : after) {
    const auto it = before.find(path);
    if (it == before.end()) out += "  new " + path + "\n";
    else if (it->second != bytes) out += "  changed " + path + "\n";
  }
  for (const auto& [path, bytes] : before)
    if (!after.count(path)) out += "  gone " + path + "\n";
  return out;
}

struct PcRun {
  std::string transcript;
  Outcome outcome;
  std::vector<std::string> operations;  // the log of the fault injector
  unsigned struck = 0;
};

class HardeningPc {
 public:
  HardeningPc() {
    char pattern[] = "/tmp/sysswap-hardening-XXXXXX";
    root_ = mkdtemp(pattern);
  }
  ~HardeningPc() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  HardeningPc(const HardeningPc&) = delete;
  HardeningPc& operator=(const HardeningPc&) = delete;

  const std::string& root() const { return root_; }
  // The host directory of a drive, mapped on first use.
  std::string drive(char letter) {
    const std::string dir = root_ + "/" + letter;
    std::filesystem::create_directories(dir);
    config.drives[letter] = dir;
    return dir;
  }
  // "C:\BOOT\X.DAT" -> the host path, joined as written (the tests name files as they check them).
  std::string hostPath(const std::string& dosPath) {
    std::string rest = dosPath.substr(2);
    for (char& c : rest)
      if (c == '\\') c = '/';
    return drive(dosPath[0]) + rest;
  }
  void write(const std::string& dosPath, const std::string& bytes) {
    const std::string path = hostPath(dosPath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void writeExecutable(const std::string& dosPath, const std::string& text) {
    write(dosPath, text);
    chmod(hostPath(dosPath).c_str(), 0755);
  }
  std::string read(const std::string& dosPath) {
    std::ifstream in(hostPath(dosPath), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  DriveFiles files() const { return filesUnder(root_); }

  PcRun run(const std::string& script, const FaultPlan& plan = FaultPlan()) {
    std::string error;
    config.script.clear();
    EXPECT_TRUE(parseScript(script, config.script, error)) << error;
    config.fault = plan;
    std::ostringstream out;
    PcRun result;
    {
      HeadlessSession session(config, out);
      result.outcome = session.run();
      result.operations = session.faults.log();
      result.struck = session.faults.struck();
    }
    result.transcript = out.str();
    return result;
  }

  HeadlessConfig config;

 private:
  std::string root_;
};

// The files a switch replaces, and where each one's previous bytes are kept.
struct StartUpTarget {
  const char* file;
  const char* pairExtension;
  const char* backup;
};
inline const StartUpTarget kStartUpTargets[] = {
    {"C:\\AUTOEXEC.BAT", ".BAT", "C:\\BOOT\\AUTOEXEC.SWX"},
    {"C:\\CONFIG.SYS", ".SYS", "C:\\BOOT\\CONFIG.SWX"},
    {"D:\\AUTOEXEC.BAT", ".BAT", "C:\\BOOT\\AUTOEXEC.HSX"},
    {"D:\\CONFIG.SYS", ".SYS", "C:\\BOOT\\CONFIG.HSX"},
    {"C:\\AUTOEXEC._SB", ".BAT", "C:\\BOOT\\AUTOEXEC.SBX"},
    {"C:\\CONFIG._SB", ".SYS", "C:\\BOOT\\CONFIG.SBX"},
};

// "C:\BOOT\X.DAT" as DriveFiles names it.
inline std::string key(const std::string& dosPath) {
  std::string k = dosPath.substr(0, 1) + dosPath.substr(2);
  for (char& c : k)
    if (c == '\\') c = '/';
  return k;
}

// The file's bytes in a record; absent and empty are told apart.
inline std::string bytesIn(const DriveFiles& files, const std::string& dosPath) {
  const auto it = files.find(key(dosPath));
  return it == files.end() ? std::string("(absent)") : it->second;
}

// The settings file of a machine that starts from C: and keeps SysSWAP in C:\BOOT.
inline std::string standardSettings(const char* stackerInstalled = "N",
                                    const char* bootDriveStacked = "N",
                                    const char* stackerDir = "Stacker Not Present Or Not Found") {
  return dosLines({"C", "C:\\BOOT\\", "Cold Boot", stackerInstalled, bootDriveStacked, stackerDir});
}

// The start-up files in force and two configurations, WORK and GAMES, each with its pair. An
// earlier switch has kept the user's own start-up files as .1ST.
inline void installStandardPc(HardeningPc& pc) {
  pc.config.environment["SYSSWAP"] = "C:\\BOOT";
  pc.write("C:\\AUTOEXEC.BAT", "REM autoexec in force\r\n");
  pc.write("C:\\CONFIG.SYS", "REM config in force\r\n");
  pc.write("C:\\BOOT\\AUTOEXEC.1ST", "REM the user's own autoexec\r\n");
  pc.write("C:\\BOOT\\CONFIG.1ST", "REM the user's own config\r\n");
  pc.write("C:\\BOOT\\SYSSWAP.DAT", standardSettings());
  pc.write("C:\\BOOT\\SYSSWAP.CFG",
           dosLines({"C:\\BOOT\\WORK", "Office", "Network drivers", "C:\\BOOT\\GAMES", "Games",
                     "Sound card"}));
  pc.write("C:\\BOOT\\WORK.BAT", "REM work autoexec\r\n");
  pc.write("C:\\BOOT\\WORK.SYS", "REM work config\r\n");
  pc.write("C:\\BOOT\\GAMES.BAT", "REM games autoexec\r\n");
  pc.write("C:\\BOOT\\GAMES.SYS", "REM games config\r\n");
}

// The same PC before its first switch: no first copies yet.
inline void installFirstSwitchPc(HardeningPc& pc) {
  installStandardPc(pc);
  std::remove(pc.hostPath("C:\\BOOT\\AUTOEXEC.1ST").c_str());
  std::remove(pc.hostPath("C:\\BOOT\\CONFIG.1ST").c_str());
}

// The same PC with a Stacker boot drive whose host drive is D:.
inline void installStackerPc(HardeningPc& pc) {
  installStandardPc(pc);
  pc.write("D:\\AUTOEXEC.BAT", "REM host autoexec in force\r\n");
  pc.write("C:\\BOOT\\SYSSWAP.DAT", standardSettings("Y", "Y", "C:\\STACKER\\"));
  pc.writeExecutable("C:\\STACKER\\STACKER", "#!/bin/sh\necho 'Drive C: was drive D'\n");
}

// Whether any screen of the transcript after its first line that starts with `from` (all of
// them for an empty `from`) shows `text` on some row.
inline bool screenShows(const std::string& transcript, const std::string& text,
                        const std::string& from = "") {
  size_t start = 0;
  if (!from.empty()) {
    start = transcript.rfind(from, 0) == 0 ? 0 : transcript.find("\n" + from);
    if (start == std::string::npos) return false;
  }
  for (const ScreenShot& shot : VirtualRun::screens(transcript.substr(start)))
    for (const std::string& row : shot.rows)
      if (row.find(text) != std::string::npos) return true;
  return false;
}
