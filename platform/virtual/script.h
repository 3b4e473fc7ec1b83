// Implements: the input script of the virtual PC (one event per line).
// Relies on platform/virtual/key_names.h for the key names.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

struct ScriptEvent {
  enum class Kind { Key, Line, Flags, MouseButtons, MouseMotion, Wait, Screen } kind = Kind::Screen;
  std::string name;  // Key: the key name; Line: the text typed
  int value = 0;     // Flags, MouseButtons, MouseMotion, Wait (seconds)
  // 0: in script order, at the program's waits. N: while the Nth command line of the run is
  // given to the interpreter, whatever the script order (a key pressed while a command runs).
  int duringCommand = 0;

  // Events that the run waits for; the others take effect on the way to the next one.
  bool isInput() const { return kind == Kind::Key || kind == Kind::Line || kind == Kind::Wait; }
};

// Parses a whole script; on a bad line returns false and says which in `error` (always
// "script line N: ...", N counted from 1 over every line of the text).
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);
