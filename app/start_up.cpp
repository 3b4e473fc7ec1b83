// Start-up: mouse, options, home directory, settings; then the menu phase.
#include "app/start_up.h"

#include "app/batch_use.h"
#include "app/error_traps.h"
#include "config/setup_answers.h"
#include "menu/input_loop.h"
#include "menu/menu_screen.h"
#include "program/program.h"
#include "runtime/command_line.h"
#include "setup/first_run_dialog.h"
#include "switching/file_switch.h"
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

// Blanks typed after the value of SET cannot be seen; they are no part of the directory.
void sysswapValue(Runtime& rt, Text& value) {
  rt.environmentValue("SYSSWAP", value);
  while (value.last() == ' ') value.truncate(value.length() - 1);
}

// The home directory from SYSSWAP, or from the dialog when SYSSWAP is not set.
HomeOrigin readHomeDirectory(Program& p) {
  Runtime& rt = p.rt;
  Text& home = p.settings.homeDir;
  sysswapValue(rt, home);
  const bool batch = p.batch.kind != BatchUse::Kind::None;
  if (!batch) rt.clearScreen();
  HomeOrigin origin = HomeOrigin::Sysswap;
  // No trap is armed yet; the dialog leaves every setting, and the settings file, in place
  // and start-up goes on from arming the first-run trap. A batch file cannot answer it.
  if (home.empty() && batch) endBatchFailure(p, "SYSSWAP is not set");
  if (home.empty()) {
    firstRunDialog(p, Text());
    origin = HomeOrigin::Answered;
  }
  endWithBackslash(home);
  return origin;
}

// refuseHome's reason for a home directory with a character that cannot stand in a command
// line: refuseHome names the first such character.
constexpr const char* kHoldsUnsafe = nullptr;

// "it holds a blank", "it holds a control character", "it holds a > character".
void appendHeld(Text& why, unsigned char c) {
  why.append("it holds a ");
  if (c == ' ') {
    why.append("blank");
    return;
  }
  if (c < ' ' || c == 0x7F)
    why.append("control");
  else
    why.append(static_cast<char>(c));
  why.append(" character");
}

// A home directory that no command line can be formed from: the failing step says which value
// it was, where it came from and why.
[[noreturn]] void refuseHome(Program& p, HomeOrigin origin, const char* why) {
  // The value, and the words before it and after it that name it.
  Text value = p.settings.homeDir;
  const char* before = "the home directory ";
  const char* after = "";
  if (origin == HomeOrigin::Sysswap) {
    sysswapValue(p.rt, value);
    before = "SYSSWAP=";
  } else if (origin == HomeOrigin::SettingsFile) {
    before = "line 2 of SYSSWAP.DAT (";
    after = ")";
  }
  Text description(before);
  description.append(value);
  description.append(after);
  description.append(" cannot be used: ");
  if (why == kHoldsUnsafe)
    appendHeld(description, *unsafeInCommand(p.settings.homeDir));
  else
    description.append(why);
  p.rt.fail(dos_error::kIllegalFunctionCall, FailedStep::Unusable, description);
}

// The home drive is looked at with SysSWAP's own file operation before a command line uses it:
// a drive without its disk fails here, not in a child's "Abort, Retry, Fail?", and a second
// letter of a floppy drive is refused before DOS asks at the console for its diskette.
void checkHomeDrive(Program& p, HomeOrigin origin) {
  const Text& home = p.settings.homeDir;
  if (home[1] != ':') return;
  DriveSpace space;
  p.rt.driveSpace(home[0], space);
  if (space.sameAs) refuseHome(p, origin, "its drive is the same floppy drive as another letter");
}

// A cold restart unless the settings ask for a warm one: a program starts with it cold, and no
// key can change it before the menu.
void takeRestartType(Program& p) {
  if (p.settings.restartType == kWarmBoot) p.bootTypeFlag = -1;
}
}  // namespace

void changeToHomeDirectory(Program& p, HomeOrigin origin) {
  const Text given = p.settings.homeDir;
  // The runtime reached through the program: one reference less for the step to take.
  p.rt.guarded("the home directory: the SYSSWAP setting and line 2 of SYSSWAP.DAT",
               [&p, &given, origin] {
    Runtime& rt = p.rt;
    const Text& home = p.settings.homeDir;
    // Once the dialog has answered, the directory is no longer the one `origin` names.
    const HomeOrigin from = home == given ? origin : HomeOrigin::Answered;
    if (!safeInCommand(home)) refuseHome(p, from, kHoldsUnsafe);
    checkHomeDrive(p, from);
    rt.runCommand(home.slice(0, 2));
    // "CD\" and the directory without drive, colon, backslash and the trailing character;
    // a home directory of fewer than four characters gives no such command.
    if (home.length() < 4) refuseHome(p, from, "it names no directory below the root of a drive");
    Text command("CD\\");
    command.append(home.c_str() + 3, home.length() - 4);
    if (command.length() > kCommandLineLimit)
      refuseHome(p, from, "its CD command is longer than a command line can be");
    rt.runCommand(command);
  });
}

void startUp(Program& p) {
  Runtime& rt = p.rt;
  // Nothing is in the menu's table before the menu is read: the commands that find the home
  // directory may have its memory.
  keepOnlyTheList(rt, p.menu);
  // Batch use has no menu: no mouse, no first-run dialog, and a failure ends the run.
  const bool batch = p.batch.kind != BatchUse::Kind::None;
  if (!batch) detectMouse(p);
  const HomeOrigin origin = readHomeDirectory(p);
  if (!batch) rt.armErrorTrap(ErrorTrap::FirstRun);
  changeToHomeDirectory(p, origin);
  rt.guarded("SYSSWAP.DAT in the home directory and the SYSSWAP setting",
             [&] { readSettings(p.rt, p.settings); });
  takeRestartType(p);
  changeToHomeDirectory(p, HomeOrigin::SettingsFile);
  if (batch) runBatchUse(p);
  rt.clearScreen();
  rt.runMenuPhase(enterMenu);
}

void enterMenu(Program& p) {
  const bool firstMenu = !p.menuDrawn;
  loadMenuFile(p.rt, p.menu);
  drawMenuScreen(p);
  // Once a run, whatever path led here, and before a key can act: a switch cut short.
  if (firstMenu) repairCutSwitch(p);
  setUpKeyTraps(p);
  if (saysYes(p.settings.stackerInstalled)) detectStackerHost(p);
  // The drawing made entry 1 current; a move served during the detection has moved the highlight
  // since, and what is highlighted must be what Enter installs: `currentEntry` is not reset here.
  runInputLoop(p);
}

const Outcome& runSysSwap(Program& p) {
  installErrorHandlers(p);
  if (p.batch.kind != BatchUse::Kind::None) p.rt.endWithLines();
  return p.rt.run(startUp);
}
