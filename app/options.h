// The command line: SYSSWAP [/T:n] [/?], in the terminal build also --timeout n and --help.
#pragma once

#include <stdint.h>

#include "platform/text.h"

constexpr int16_t kLongestTimeout = 99;  // seconds

struct Options {
  enum class Action : uint8_t { Run, Usage, Refuse } action = Action::Run;
  int16_t timeoutSeconds = 0;  // 0: no countdown
  Text refusal;                // the one line that says what was wrong (Refuse)
};

// Options are separated by blanks; letters in them may be of either case.
Options parseOptions(const Text& commandLine);

// What ends every refusal: how to see the usage.
constexpr const char* kRefusalHint = " (SYSSWAP /? shows how to use it)";

// The usage, one line each, ended by a null.
extern const char* const kUsageLines[];
