// The PC of the switch's tests: SYSSWAP=C:\BOOT with the entries WORK and GAMES and the start-up
// files in force on C:.
#pragma once

#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace switch_pc {
using Lines = std::vector<std::string>;

inline std::string settings(const std::string& bootDrive, const std::string& installed = "N",
                            const std::string& stacked = "N",
                            const std::string& stackerDir = "Stacker Not Present Or Not Found") {
  return dosLines({bootDrive, "C:\\BOOT\\", "Cold Boot", installed, stacked, stackerDir});
}

// The PC, with `settingsText` as SYSSWAP.DAT.
inline void install(VirtualRun& run, const std::string& settingsText = settings("C")) {
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT", settingsText);
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG",
                dosLines({"C:\\BOOT\\WORK", "Office", "Network", "C:\\BOOT\\GAMES", "Games", "Sound"}));
  for (const char* base : {"WORK", "GAMES"}) {
    run.writeFile(std::string("C:\\BOOT\\") + base + ".BAT", std::string("rem ") + base + " batch\r\n");
    run.writeFile(std::string("C:\\BOOT\\") + base + ".SYS", std::string("rem ") + base + " config\r\n");
  }
  run.writeFile("C:\\AUTOEXEC.BAT", "rem old batch\r\n");
  run.writeFile("C:\\CONFIG.SYS", "rem old config\r\n");
  // Not the first switch on this PC: the user's own files were kept by an earlier one.
  run.writeFile("C:\\BOOT\\AUTOEXEC.1ST", "rem first batch\r\n");
  run.writeFile("C:\\BOOT\\CONFIG.1ST", "rem first config\r\n");
}

// The COPY command lines of the run, in order.
inline Lines copies(const VirtualRun& run) {
  Lines out;
  for (const std::string& c : run.commands())
    if (c.rfind("COPY ", 0) == 0) out.push_back(c);
  return out;
}
}  // namespace switch_pc
