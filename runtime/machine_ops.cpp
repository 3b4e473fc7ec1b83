// Command interpreter, mouse driver and machine control calls of the core, each a step.
#include "runtime/runtime.h"

void Runtime::runCommand(const Text& line) {
  step();
  // DOS would end the line at a 00h byte and run only its first part.
  if (line.length() > kCommandLineLimit || line.contains('\0'))
    fail(dos_error::kIllegalFunctionCall, FailedStep::CommandLine, line);
  const Status ran = platform_.interpreter.runCommand(line);
  if (ran.failed()) {
    Text interpreter;
    platform_.machine.environmentValue("COMSPEC", interpreter);
    if (interpreter.empty()) interpreter.assign(kDefaultInterpreter);
    fail(ran.error(), FailedStep::Interpreter, interpreter);
  }
}

void Runtime::interpreterMemory(uint32_t& freeBytes, uint32_t& neededBytes) {
  step();
  platform_.interpreter.memoryForStart(failure_.subject, freeBytes, neededBytes);
}

bool Runtime::mouseDriverPresent() {
  step();
  return platform_.mouse.mouseDriverPresent();
}

uint16_t Runtime::mouseReset() {
  step();
  return platform_.mouse.mouseReset();
}

void Runtime::mouseHidePointer() {
  step();
  platform_.mouse.mouseHidePointer();
}

uint16_t Runtime::mouseButtons() {
  step();
  return platform_.mouse.mouseButtons();
}

int16_t Runtime::mouseMotionY() {
  step();
  return platform_.mouse.mouseMotionY();
}

// Read together with the buttons, in the same step.
int16_t Runtime::mousePointerRow() { return platform_.mouse.mousePointerRow(); }

void Runtime::environmentValue(const char* name, Text& value) {
  step();
  platform_.machine.environmentValue(name, value);
}

void Runtime::diskReset() {
  step();
  platform_.machine.diskReset();
}

void Runtime::clearKeyboardFlags() {
  step();
  platform_.machine.clearKeyboardFlags();
}

void Runtime::restartMachine(RestartKind kind) {
  step();
  platform_.machine.restartMachine(kind);
  // Only a hosted machine comes back: the restart happens outside this program.
  endRestarted(kind);
}

void Runtime::holdStops(bool held) {
  step();
  stopsHeld_ = held;
  platform_.machine.holdStops(held);
}

void Runtime::lendMemory(void* from, unsigned bytes) {
  step();
  platform_.machine.lendMemory(from, bytes);
}

void Runtime::reclaimMemory() {
  step();
  const Status taken = platform_.machine.reclaimMemory();
  if (taken.ok()) return;
  failure_.error = taken.error();
  failure_.step = FailedStep::Other;
  failure_.subject.clear();
  endWithFailure(": the memory SysSWAP! lent to DOS is held by another program now.");
}
