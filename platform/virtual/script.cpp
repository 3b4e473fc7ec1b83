// Implements: parsing of the virtual PC's input scripts.
// Relies on platform/virtual/key_names.h to check key names.
#include "platform/virtual/script.h"

#include <sstream>

#include "platform/virtual/key_names.h"

namespace {
bool parseNumber(const std::string& text, int base, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, base);
  if (end != text.c_str() + text.size()) return false;  // a 00h byte ends no number either
  value = static_cast<int>(v);
  return true;
}

std::string trimLeft(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b);
}

// What a `line` event types: printable characters only. A control character would act as its
// key (a CR as Enter, answering a second prompt; a backspace as a deletion).
bool typeable(const std::string& text) {
  for (unsigned char c : text)
    if (c < ' ' || c == 0x7F) return false;
  return true;
}

// One event from its line (leading blanks removed, not a comment).
bool parseEvent(const std::string& line, ScriptEvent& e) {
  const auto space = line.find(' ');
  const std::string word = line.substr(0, space);
  // `line` and `key` keep the rest verbatim, blanks included.
  const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
  std::istringstream args(rest);
  std::string a, b, more;
  args >> a >> b >> more;
  RawKey probe;
  if (word == "key") {
    e.kind = ScriptEvent::Kind::Key;
    // One blank after `key` is the separator; a blank after it is the key.
    e.name = rest == " " ? rest : a;
    return b.empty() && rawKeyForName(e.name, 0, probe);
  }
  if (word == "line") {
    e.kind = ScriptEvent::Kind::Line;
    e.name = rest;
    return typeable(rest);
  }
  if (word == "flags") {
    e.kind = ScriptEvent::Kind::Flags;
    return b.empty() && parseNumber(a, 16, e.value);
  }
  if (word == "mouse" && (a == "buttons" || a == "motion")) {
    e.kind = a == "buttons" ? ScriptEvent::Kind::MouseButtons : ScriptEvent::Kind::MouseMotion;
    return more.empty() && parseNumber(b, 10, e.value);
  }
  if (word == "wait") {
    e.kind = ScriptEvent::Kind::Wait;
    return b.empty() && parseNumber(a, 10, e.value) && e.value >= 0;
  }
  if (word == "screen") {
    e.kind = ScriptEvent::Kind::Screen;
    return rest.empty();
  }
  if (word == "during-command") {
    // during-command N EVENT: EVENT happens while the Nth command line of the run is given.
    const auto number = rest.find(' ');
    int n = 0;
    if (number == std::string::npos || !parseNumber(rest.substr(0, number), 10, n) || n < 1)
      return false;
    const std::string inner = rest.substr(number + 1);
    if (inner.rfind("during-command", 0) == 0 || !parseEvent(inner, e)) return false;
    e.duringCommand = n;
    return true;
  }
  return false;
}
}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = trimLeft(raw);
    if (line.empty() || line[0] == '#') continue;
    ScriptEvent e;
    if (!parseEvent(line, e)) {
      error = "script line " + std::to_string(number) + ": cannot read \"" + raw + "\"";
      return false;
    }
    events.push_back(e);
  }
  return true;
}
