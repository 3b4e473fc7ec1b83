// The handlers of the error traps: the first-run dialog, the Stacker notice and the two
// error screens that end the program.
#include "app/error_traps.h"

#include "menu/countdown.h"
#include "program/program.h"
#include "setup/first_run_dialog.h"
#include "setup/setup_editor.h"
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

// The command interpreter could not be started (COMSPEC names no program, too little memory for
// it): no answer can mend that, and the answers would replace settings that may well be right.
// A lack of memory is told with what there was and what it takes. The failure can come at the
// bottom of a COPY: no text of its own lies beneath the ending.
void endIfNoInterpreter(Runtime& rt) {
  const Failure& failure = rt.lastFailure();
  if (failure.step != FailedStep::Interpreter) return;
  uint32_t freeBytes = 0, neededBytes = 0;
  if (sameError(failure.error, dos_error::kOutOfMemory)) rt.interpreterMemory(freeBytes, neededBytes);
  rt.endShortOfMemory(neededBytes, freeBytes);
}

// No settings file yet: a plain first run, which the dialog's own heading explains. A function
// of its own, so that the path it forms is not on the stack while the dialog runs.
__attribute__((noinline)) bool plainFirstRun(Program& p) {
  const Failure& failure = p.rt.lastFailure();
  return failure.step == FailedStep::Reading && isFileNotFound(failure.error) &&
         failure.subject == settingsPath(p.settings);
}

// The dialog, told what failed. With SYSSWAP /T:n nobody may be there to answer: the failure is
// counted down first. A function of its own, so that its text is not on the stack while an
// interpreter that cannot be started ends the run.
__attribute__((noinline)) void askAfterFailure(Program& p) {
  countdownBeforeDialog(p);
  Text why;
  if (!plainFirstRun(p)) p.rt.appendFailure(why);
  firstRunDialog(p, why);
}

// The first-run trap: the dialog, unless the failure is one it cannot cure.
void firstRunTrap(Program& p) {
  endIfNoInterpreter(p.rt);
  askAfterFailure(p);
}

// The Stacker trap: the notice, then the setup editor. A report that no interpreter could run
// says nothing about Stacker, and the setup editor cannot mend it.
void stackerTrap(Program& p) {
  endIfNoInterpreter(p.rt);
  stackerNotFound(p);
  runSetupEditor(p);
}
}  // namespace

void installErrorHandlers(Program& p) {
  Runtime& rt = p.rt;
  rt.setErrorHandler(ErrorTrap::FirstRun, firstRunTrap, true);
  rt.setErrorHandler(ErrorTrap::Stacker, stackerTrap, false);
  rt.setErrorHandler(ErrorTrap::Trap01, trap01, false);
  rt.setErrorHandler(ErrorTrap::Trap02, trap02, false);
}
