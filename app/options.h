// The command line: SYSSWAP [/T:n | /Q | /S:n [/N]] [/?]. The terminal build adds its own Linux
// forms around it.
#pragma once

#include <stdint.h>

#include "platform/text.h"

struct BatchUse;

struct Options {
  enum class Action : uint8_t { Run, Usage, Refuse } action = Action::Run;
  int16_t timeoutSeconds = 0;  // 0: no countdown
  bool query = false;          // /Q
  int16_t switchEntry = 0;     // /S:n, 0 for none
  bool noRestart = false;      // /N
  Text refusal;                // the one line that says what was wrong (Refuse)
};

// /T:n, /Q and /S:n each go alone; /N only with /S:n.
bool formsGoTogether(const Options& options);
// The batch use (SYSSWAP /Q, /S:n) the options ask for.
void takeBatchUse(const Options& options, BatchUse& batch);

// Options are separated by blanks; letters in them may be of either case. Unless `whole`, the
// line is one word of several and the forms are not checked to go together (formsGoTogether).
Options parseOptions(const Text& commandLine, bool whole = true);
// The seconds of a countdown: 1 to 99 as one or two digits, from 0-based `from` to the end of
// `text`; 0 for anything else.
int16_t timeoutSeconds(const Text& text, unsigned from);

// The start of the refusal of a bad number of seconds, and what ends every refusal.
constexpr const char* kInvalidSeconds = "Invalid number of seconds (1 to 99) - ";
constexpr const char* kInvalidEntry = "Invalid entry number - ";
constexpr const char* kInvalidCombination = "Invalid combination of switches - ";
constexpr const char* kRefusalHint = " (SYSSWAP /? shows how to use it)";

// The usage: its lines, each but the last ended by a line feed.
extern const char kUsage[];
