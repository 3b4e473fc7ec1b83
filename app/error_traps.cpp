// The handlers of the error traps: the first-run dialog, the Stacker notice and the two
// error screens that end the program.
#include "app/error_traps.h"

#include "config/first_run_dialog.h"
#include "config/program.h"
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

// The first-run trap: the dialog, told what failed, unless the failure is one it cannot cure.
void firstRunTrap(Program& p) {
  Runtime& rt = p.rt;
  const Failure& failure = rt.lastFailure();
  const bool notFound = sameError(failure.error, dos_error::kFileNotFound);
  // COMSPEC names no program: no answer can mend that, and the answers would replace settings
  // that may well be right.
  if (failure.step == FailedStep::Interpreter &&
      (notFound || sameError(failure.error, dos_error::kPathNotFound)))
    rt.endWithFailure();
  // No settings file yet: a plain first run, which the dialog's own heading explains.
  Text why;
  if (failure.step != FailedStep::Reading || !notFound ||
      failure.subject != settingsPath(p.settings))
    rt.appendFailure(why);
  firstRunDialog(p, why);
}
}  // namespace

void installErrorHandlers(Program& p) {
  Runtime& rt = p.rt;
  rt.setErrorHandler(ErrorTrap::FirstRun, firstRunTrap, true);
  rt.setErrorHandler(ErrorTrap::Stacker, stackerNotFound, false);
  rt.setErrorHandler(ErrorTrap::Trap01, trap01, false);
  rt.setErrorHandler(ErrorTrap::Trap02, trap02, false);
}
