// The questions that the first-run dialog and the setup editor share, and how their answers are
// normalised: letters a-z upper-cased, blanks removed at both ends, directories ending in "\".
#pragma once

#include "platform/text.h"

class Runtime;

constexpr const char* kAskBootDrive = "What is your Boot Drive";
constexpr const char* kAskHomeDir = "What is the Drive:\\Directory of SysSWAP!  ";
constexpr const char* kAskRestartType = "Do want WARM Boot or COLD Boot as default (W OR C)";
constexpr const char* kAskBootDriveStacked = "Are You Stacking Your Boot Drive";
constexpr const char* kAskStackerDir = "What Is The Drive And Subdirectory Where Stacker Is Installed";

constexpr const char* kYes = "Y";
constexpr const char* kNo = "N";
// Whether an answer, or the setting it went to, is exactly Y; exactly N. Functions of their own:
// the settings are asked about in many places.
bool saysYes(const Text& answer);
bool saysNo(const Text& answer);

// Both ask again, after "Redo from start", for an answer the settings file could not hold, and
// store the answer taken in `value` (written straight into a setting: no copy on the way).
// The first character of the normalised answer; empty for an empty answer.
void askFirstCharacter(Runtime& rt, const char* prompt, Text& value);
// The normalised answer with "\" appended unless it already ends with one.
void askDirectory(Runtime& rt, const char* prompt, Text& value);
// askDirectory where Escape may end the input instead: false then, `directory` unchanged.
bool askDirectoryOrEscape(Runtime& rt, const char* prompt, Text& directory);
// `directory` with "\" appended unless it already ends with one (as askDirectory makes it).
void endWithBackslash(Text& directory);
// "Warm Boot" for W, "Cold Boot" for C, null for any other first character.
const char* restartTypeFor(const Text& firstCharacter);
