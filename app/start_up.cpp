// Start-up: mouse, options, home directory, settings; then the menu phase.
#include "app/start_up.h"

#include "app/command_line.h"
#include "app/error_traps.h"
#include "app/program.h"
#include "config/first_run_dialog.h"
#include "menu/input_loop.h"
#include "menu/menu_screen.h"
#include "switching/stacker_detection.h"

namespace {
constexpr uint16_t kMouseReady = 0xFFFF;

void detectMouse(Program& p) {
  Runtime& rt = p.rt;
  p.mousePresent = rt.mouseDriverPresent();
  if (!p.mousePresent) return;
  rt.beep();
  if (rt.mouseReset() != kMouseReady) p.mousePresent = false;
  rt.mouseHidePointer();
}

void readHomeDirectory(Program& p) {
  Runtime& rt = p.rt;
  Text& home = p.settings.homeDir;
  rt.environmentValue("SYSSWAP", home);
  rt.clearScreen();
  // No trap is armed yet; the dialog leaves every setting, and the settings file, in place
  // and start-up goes on from arming the first-run trap.
  if (home.empty()) firstRunDialog(p);
  if (home.last() != '\\') home.append('\\');
}

void takeRestartType(Program& p) {
  if (p.settings.restartType == kColdBoot) p.bootTypeFlag = 1;
  if (p.settings.restartType == kWarmBoot) p.bootTypeFlag = -1;
}
}  // namespace

void changeToHomeDirectory(Program& p) {
  Runtime& rt = p.rt;
  rt.guarded("the home directory: the SYSSWAP setting and line 2 of SYSSWAP.DAT", [&] {
    const Text& home = p.settings.homeDir;
    if (!safeInCommand(home)) rt.fail(dos_error::kIllegalFunctionCall);
    rt.runCommand(home.slice(0, 2));
    // "CD\" and the directory without drive, colon, backslash and the trailing character;
    // a home directory of fewer than four characters gives no such command.
    if (home.length() < 4) rt.fail(dos_error::kIllegalFunctionCall);
    Text command("CD\\");
    command.append(home.slice(3, home.length() - 4));
    rt.runCommand(command);
  });
}

void startUp(Program& p) {
  Runtime& rt = p.rt;
  detectMouse(p);
  p.menuFileError = false;
  p.bootTypeFlag = 1;
  p.rebootFlag = 1;
  readHomeDirectory(p);
  rt.armErrorTrap(ErrorTrap::FirstRun);
  changeToHomeDirectory(p);
  rt.guarded("SYSSWAP.DAT in the home directory and the SYSSWAP setting",
             [&] { readSettings(p); });
  takeRestartType(p);
  changeToHomeDirectory(p);
  rt.clearScreen();
  rt.runMenuPhase(enterMenu);
}

void enterMenu(Program& p) {
  loadMenuFile(p);
  drawMenuScreen(p);
  setUpKeyTraps(p);
  if (p.settings.stackerInstalled == "Y") detectStackerHost(p);
  // The drawing made entry 1 current; a move served during the detection has moved the highlight
  // since, and what is highlighted must be what Enter installs: `currentEntry` is not reset here.
  runInputLoop(p);
}

Outcome runSysSwap(Program& p) {
  installErrorHandlers(p);
  return p.rt.run(startUp);
}
