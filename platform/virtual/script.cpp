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
  if (*end) return false;
  value = static_cast<int>(v);
  return true;
}

std::string trimLeft(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b);
}
}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = trimLeft(raw);
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    const std::string word = line.substr(0, space);
    // `line` keeps the rest verbatim, blanks included.
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    std::istringstream args(rest);
    std::string a, b;
    args >> a >> b;
    ScriptEvent e{ScriptEvent::Kind::Screen, {}, 0};
    bool ok = true;
    if (word == "key") {
      RawKey probe;
      e.kind = ScriptEvent::Kind::Key;
      e.name = rest == " " ? " " : a;
      ok = rawKeyForName(e.name, 0, probe);
    } else if (word == "line") {
      e.kind = ScriptEvent::Kind::Line;
      e.name = rest;
    } else if (word == "flags") {
      e.kind = ScriptEvent::Kind::Flags;
      ok = parseNumber(a, 16, e.value);
    } else if (word == "mouse" && a == "buttons") {
      e.kind = ScriptEvent::Kind::MouseButtons;
      ok = parseNumber(b, 10, e.value);
    } else if (word == "mouse" && a == "motion") {
      e.kind = ScriptEvent::Kind::MouseMotion;
      ok = parseNumber(b, 10, e.value);
    } else if (word == "wait") {
      e.kind = ScriptEvent::Kind::Wait;
      ok = parseNumber(a, 10, e.value) && e.value >= 0;
    } else if (word == "screen" && rest.empty()) {
      e.kind = ScriptEvent::Kind::Screen;
    } else {
      ok = false;
    }
    if (!ok) {
      error = "script line " + std::to_string(number) + ": cannot read \"" + raw + "\"";
      return false;
    }
    events.push_back(e);
  }
  return true;
}
