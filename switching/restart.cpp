// Restart and exit.
#include "switching/restart.h"

#include "program/program.h"
#include "runtime/command_line.h"

namespace {
constexpr int kCountedPauseSteps = 10000;
constexpr int kFinalWaitSeconds = 3;

// The flags are read here, at the last moment, so that F1 and F2 during the pause count.
[[noreturn]] void restartComputer(Program& p) {
  p.rt.restartMachine(p.bootTypeFlag == -1 ? RestartKind::Warm : RestartKind::Cold);
}
}  // namespace

void finishSwitch(Program& p) {
  Runtime& rt = p.rt;
  for (int i = 1; i <= kCountedPauseSteps; ++i) rt.step();
  rt.pause(kFinalWaitSeconds);
  rt.diskReset();
  if (p.rebootFlag == 1) restartComputer(p);
  leaveToDos(p);
}

void leaveToDos(Program& p) {
  Runtime& rt = p.rt;
  rt.setColours(0, 1);
  rt.clearScreen();
  runCommandStep(p.rt, "CLS");
  rt.endProgram();
}
