// The handlers of the error traps: the first-run dialog, the Stacker notice and the two
// error screens that end the program.
#include "app/error_traps.h"

#include "app/program.h"
#include "config/first_run_dialog.h"
#include "switching/stacker_detection.h"

namespace {
void showTrapScreen(Program& p, const char* ending) {
  Runtime& rt = p.rt;
  rt.clearScreen();
  rt.placeCursor(12, 25);
  rt.writeText("AN ERROR HAS OCCURRED", true);
  rt.placeCursor(14, 25);
  rt.writeText(ending, true);
  rt.endProgram();
}

void trap01(Program& p) { showTrapScreen(p, "ENDING PROGRAM AT TRAP01"); }
void trap02(Program& p) { showTrapScreen(p, "ENDING PROGRAM AT TRAP02"); }
}  // namespace

void installErrorHandlers(Program& p) {
  Runtime& rt = p.rt;
  rt.setErrorHandler(ErrorTrap::FirstRun, firstRunDialog, true);
  rt.setErrorHandler(ErrorTrap::Stacker, stackerNotFound, false);
  rt.setErrorHandler(ErrorTrap::Trap01, trap01, false);
  rt.setErrorHandler(ErrorTrap::Trap02, trap02, false);
}
