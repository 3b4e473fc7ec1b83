// The screen of a switch that could not be completed: what failed, and where the start-up files
// in force stand now. A key returns to a freshly loaded menu.
#pragma once

#include "platform/text.h"

struct Program;
struct SwitchPlan;

enum class Aftermath : uint8_t {
  NothingChanged,  // it stopped before any start-up file was written
  PutBack,         // every start-up file written was put back, and checked
  Uncertain,       // some could not be put back: `unrestored` names them
  PutBackAtStart,  // a switch cut short was put back, and checked, at the next start
};

[[noreturn]] void reportFailedSwitch(Program& program, const SwitchPlan& plan, const Text& what,
                                     Aftermath aftermath, const bool* unrestored);
