// What ended a run, as the core fills it in and each platform's main() acts on it.
// Relies on platform/machine_control.h (RestartKind) and text.h.
#pragma once

#include "platform/machine_control.h"
#include "platform/text.h"

struct Outcome {
  enum class Kind : uint8_t { Exit, Restart, InputEnded } kind = Kind::Exit;
  RestartKind restart = RestartKind::Cold;
  // What the run did to the start-up files in force, as far as it verified it.
  enum class Files : uint8_t {
    Untouched,  // no switch got as far as changing a start-up file
    Switched,   // the chosen pair is in place, every copy checked byte for byte
    PutBack,    // a switch failed and the previous files were put back and checked
    Uncertain,  // a switch failed and putting back could not be verified either
  } files = Files::Untouched;
  Text message;  // why the run stopped early; empty for a normal end
  // Batch use (SYSSWAP /Q, /S:n): `message` is the run's one line for standard output, which the
  // screen never showed, and `exitCode` the status the program ends with (ERRORLEVEL).
  bool lineOut = false;
  uint8_t exitCode = 0;
};
// The exit status of batch use that was refused (nothing changed), and of one that failed.
constexpr uint8_t kExitRefused = 1;
constexpr uint8_t kExitFailed = 255;
