// Implements: sysswap's command line: the Linux forms (-h, --help, -V, --version, --timeout N,
// --timeout=N, --query, --switch N, --no-restart) and the DOS program's own (/T:N, /Q, /S:N, /N,
// /?), which its parser reads word by word.
// Relies on parseOptions and timeoutSeconds (app/options.h) for the DOS forms and the seconds.
#pragma once

#include <stdint.h>

#include <string>

#include "app/options.h"

struct Arguments {
  enum class Action : uint8_t { Run, Usage, Version, Refuse } action = Action::Run;
  int16_t timeoutSeconds = 0;  // 0: no countdown
  bool query = false;          // --query, /Q
  int16_t switchEntry = 0;     // --switch N, /S:N; 0 for none
  bool noRestart = false;      // --no-restart, /N
  std::string refusal;         // the first wrong argument, and how to see the usage (Refuse)
};

// A wrong argument wins over the usage, the usage over the version.
Arguments parseArguments(int argc, const char* const* argv);
// The forms that the DOS program's options also have, as its parser gives them.
Options dosForms(const Arguments& arguments);
