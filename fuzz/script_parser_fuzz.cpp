// Fuzz target: the headless runner's script parser over any text.
// Input: the script. Asserted: a refusal names the first line that cannot be read (by its number,
// counted over every line, and with its text), every line before it reads on its own; a script
// that is taken gives, line by line, the events each line gives alone, each of them one the
// runner can play (a known key, printable typed text, a wait that is not negative).
#include <string>
#include <vector>

#include "fuzz/fuzz_pc.h"
#include "platform/virtual/key_names.h"
#include "platform/virtual/script.h"

namespace {
// The script's lines as the parser counts them: split at LF, a CR before the LF dropped.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The line as a script of its own; its own CR LF end keeps a CR that ends its text a character.
bool parsesAlone(const std::string& line, std::vector<ScriptEvent>& events) {
  std::string error;
  return parseScript(line + "\r\n", events, error);
}

bool sameEvent(const ScriptEvent& a, const ScriptEvent& b) {
  return a.kind == b.kind && a.name == b.name && a.value == b.value &&
         a.duringCommand == b.duringCommand;
}

void checkPlayable(const ScriptEvent& e) {
  RawKey key;
  switch (e.kind) {
    case ScriptEvent::Kind::Key:
      require(rawKeyForName(e.name, 0, key), "a key event names a key the runner has");
      break;
    case ScriptEvent::Kind::Line:
      for (unsigned char c : e.name)
        require(c >= ' ' && c != 0x7F, "a line event types printable characters only");
      break;
    case ScriptEvent::Kind::Wait: require(e.value >= 0, "a wait is not negative"); break;
    default: break;
  }
  require(e.duringCommand >= 0, "a command number counts from 1");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = bytesOf(data, size);
  std::vector<ScriptEvent> events;
  std::string error;
  const bool taken = parseScript(text, events, error);
  const std::vector<std::string> lines = linesOf(text);

  if (!taken) {
    const std::string prefix = "script line ";
    require(error.rfind(prefix, 0) == 0, "a refusal starts with the line it names");
    size_t at = prefix.size();
    unsigned long number = 0;
    while (at < error.size() && error[at] >= '0' && error[at] <= '9' && number < 1000000)
      number = number * 10 + static_cast<unsigned long>(error[at++] - '0');
    require(number >= 1 && number <= lines.size(), "the line named is a line of the script");
    require(error.compare(at, 2, ": ") == 0, "the line number is followed by the reason");
    const std::string& bad = lines[number - 1];
    require(error.find("\"" + bad + "\"") != std::string::npos, "the refusal quotes the line");
    std::vector<ScriptEvent> alone;
    require(!parsesAlone(bad, alone), "the line named cannot be read on its own either");
    for (unsigned long n = 0; n + 1 < number; ++n)
      require(parsesAlone(lines[n], alone), "every line before the one named can be read");
    return 0;
  }

  size_t next = 0;
  for (const std::string& line : lines) {
    std::vector<ScriptEvent> alone;
    require(parsesAlone(line, alone), "each line of a script taken is taken alone");
    require(alone.size() <= 1, "a line gives at most one event");
    for (const ScriptEvent& e : alone) {
      require(next < events.size() && sameEvent(events[next], e),
              "the script's events are those of its lines, in order");
      ++next;
    }
  }
  require(next == events.size(), "no event comes from nowhere");
  for (const ScriptEvent& e : events) checkPlayable(e);
  return 0;
}
