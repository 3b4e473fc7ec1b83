// The command line: SYSSWAP [/T:n] [/?]. The terminal build adds its own Linux forms around it.
#pragma once

#include <stdint.h>

#include "platform/text.h"

struct Options {
  enum class Action : uint8_t { Run, Usage, Refuse } action = Action::Run;
  int16_t timeoutSeconds = 0;  // 0: no countdown
  Text refusal;                // the one line that says what was wrong (Refuse)
};

// Options are separated by blanks; letters in them may be of either case.
Options parseOptions(const Text& commandLine);
// The seconds of a countdown: 1 to 99 as one or two digits, from 0-based `from` to the end of
// `text`; 0 for anything else.
int16_t timeoutSeconds(const Text& text, unsigned from);

// The start of the refusal of a bad number of seconds, and what ends every refusal.
constexpr const char* kInvalidSeconds = "Invalid number of seconds (1 to 99) - ";
constexpr const char* kRefusalHint = " (SYSSWAP /? shows how to use it)";

// The usage, one line each, ended by a null.
extern const char* const kUsageLines[];
