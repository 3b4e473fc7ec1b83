// Console operations of the core, each a step: line input, key reads, blanks and pauses are
// built here once over the platform's cells, raw keys and clock.
#include "runtime/line_answer.h"
#include "runtime/runtime.h"

void Runtime::setTextMode() {
  step();
  platform_.console.setTextMode();
}

void Runtime::setColours(int foreground, int background) {
  step();
  platform_.console.setColours(foreground, background);
}

void Runtime::clearScreen() {
  step();
  platform_.console.clearScreen();
}

void Runtime::placeCursor(int row, int column) {
  step();
  platform_.console.placeCursor(row, column);
}

void Runtime::writeText(const Text& text, bool lineEnd) {
  step();
  platform_.console.writeText(text.c_str(), text.length(), lineEnd);
}

void Runtime::writeText(const char* text, bool lineEnd) {
  step();
  show(text, lineEnd);
}

// Takes no step, so readAnswer() can prompt and echo without serving a trap halfway through a
// line.
void Runtime::show(const char* text, bool lineEnd) {
  unsigned length = 0;
  while (text[length]) ++length;
  platform_.console.writeText(text, length, lineEnd);
}

void Runtime::beep() {
  step();
  platform_.console.beep();
}

void Runtime::idle(Wait kind) {
  if (!platform_.console.idle(kind)) endRun(Outcome::Kind::InputEnded);
}

uint32_t Runtime::clockMs() {
  step();
  return platform_.console.clockMs();
}

void Runtime::readKeyNoWait(KeyValue& key) {
  step();
  key.clear();
  RawKey raw;
  if (!popTypeahead(raw)) return;
  if (raw.character) {
    key.append(static_cast<char>(raw.character));
  } else {
    // A key without a character becomes two bytes, 00h and its scan code: Up gives 00h 48h. An
    // empty value means that no key was waiting.
    key.append('\0');
    key.append(static_cast<char>(raw.scan));
  }
}

void Runtime::waitForKey(KeyValue& key) {
  for (;;) {
    // Steps on each pass, so traps are served during the wait; an action that re-enters the menu
    // never comes back here.
    readKeyNoWait(key);
    if (!key.empty()) return;
    idle();
  }
}

void Runtime::askLine(const char* prompt, Text& answer) { readAnswer(prompt, answer, false); }

bool Runtime::askLineOrEscape(const char* prompt, Text& answer) {
  return readAnswer(prompt, answer, true);
}

bool Runtime::readAnswer(const char* prompt, Text& answer, bool escapable) {
  step();
  Console& console = platform_.console;
  for (;;) {
    show(prompt, false);
    show("? ", false);
    // Trap presses made while typing stay pending until Enter: takeKeys() records them, and
    // nothing is served before the answer is complete. The line is typed straight into
    // `answer` and the answer taken from it in place: one text on the stack, not two.
    answer.clear();
    RawKey key;
    for (;;) {
      takeKeys();
      if (!popTypeahead(key)) {
        idle(Wait::Line);
        continue;
      }
      if (key.character == kEnterKey || (escapable && key.character == kEscapeKey)) break;
      if (key.character == kBackspaceKey) {
        if (answer.empty()) continue;
        answer.truncate(answer.length() - 1);
        // The echoed character stands just before the cursor, possibly at the end of the row above.
        int row = console.cursorRow(), column = console.cursorColumn() - 1;
        if (column < 1 && row > 1) {
          column = Console::kColumns;
          --row;
        }
        console.placeCursor(row, column);
        show(" ", false);
        console.placeCursor(row, column);
        continue;
      }
      if (key.character >= ' ' && answer.append(static_cast<char>(key.character)))
        console.writeText(answer.c_str() + answer.length() - 1, 1, false);
    }
    show("", true);
    if (key.character == kEscapeKey) {
      answer.clear();
      return false;
    }
    if (parseAnswer(answer, answer)) return true;
    show(kRedoFromStart, true);
  }
}

void Runtime::pause(int seconds) {
  const uint32_t start = platform_.console.clockMs();
  const uint32_t presses = trapPresses_;
  const uint32_t served = trapsServed_;
  const uint32_t length = static_cast<uint32_t>(seconds) * 1000u;
  for (;;) {
    step();
    if (typeaheadCount_ || trapPresses_ != presses || trapsServed_ != served) return;
    if (platform_.console.clockMs() - start >= length) return;
    idle(Wait::Pause);
  }
}
