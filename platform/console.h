// Interface: the 80x25 colour text screen, the keyboard as raw key events, a clock and the idle point.
// Relies on platform/text.h only; line input, key traps and pauses are built on it by the core.
#pragma once

#include <stdint.h>

// One key press as the keyboard produced it.
struct RawKey {
  uint8_t scan = 0;       // hardware scan code (F1 is 3Bh whatever Shift, Ctrl or Alt do)
  uint8_t character = 0;  // character code, 0 for keys without one
  bool extended = false;  // arrived after the E0h prefix (the separate cursor block, keypad Enter)
  uint8_t state = 0;      // BIOS keyboard state byte (0040:0017) at the moment of the press
};

// Why the core waits; a platform may treat the kinds differently (a script moves on, a pause runs out).
enum class Wait : uint8_t { Poll, Key, Line, Pause };

class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  virtual void setTextMode() = 0;
  virtual void setColours(int foreground, int background) = 0;
  virtual void clearScreen() = 0;
  virtual void placeCursor(int row, int column) = 0;
  virtual void writeText(const char* text, unsigned length, bool lineEnd) = 0;
  // Where the next character goes; column 81 when the last cell of the row was just written.
  virtual int cursorRow() const = 0;
  virtual int cursorColumn() const = 0;
  virtual void beep() = 0;
  // Takes the next press from the keyboard without waiting; false when none is there.
  virtual bool readRawKey(RawKey& key) = 0;
  // Milliseconds on a clock that only moves forward.
  virtual uint32_t clockMs() = 0;
  // Nothing to do right now. False when no input will ever come again (a script used up).
  virtual bool idle(Wait kind) = 0;

 protected:
  ~Console() = default;
};
