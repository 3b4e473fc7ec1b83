// Implements: the terminal's input between the device and the program: bytes waiting to be
// decoded, the Escape delay, key presses, and the mouse's buttons and motion counters.
// Relies on the key decoder; does no I/O, so time is handed in by the caller.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/terminal/key_decoder.h"

class TerminalInput {
 public:
  // Mickeys per text row of vertical motion: a DOS mouse driver's default ratio.
  static constexpr int kMickeysPerRow = 16;
  // How long an open escape sequence (a lone ESC at least) waits for its next byte before it
  // ends as it stands: long enough for a sequence split on a slow link, short enough for Escape
  // to feel at once.
  static constexpr uint32_t kDefaultEscapeDelayMs = 200;
  // A click whose release came in the same read as its press is held this long for the
  // program to see the button down at least once.
  static constexpr uint32_t kClickHoldMs = 100;
  static constexpr size_t kCapacity = 1024;

  // The Escape delay ESCDELAY asks for, read as ncurses reads it: milliseconds, a number in C
  // notation (decimal, 0x hex, 0 octal) up to INT_MAX. Unset, empty or anything else: the default.
  static uint32_t escapeDelayFrom(const char* setting);

  explicit TerminalInput(uint32_t escapeDelayMs = kDefaultEscapeDelayMs)
      : escapeDelayMs_(escapeDelayMs) {}

  // Room for more bytes; the rest stays with the terminal until then.
  size_t space() const { return kCapacity - count_; }
  void takeBytes(const char* data, size_t length, uint32_t nowMs);
  // Called when waiting: an escape sequence left open past the delay ends here.
  void checkTimeout(uint32_t nowMs);
  // Milliseconds until time alone changes what nextKey and buttons give (an escape sequence
  // running out, a held click let go; 0: already); -1 when only new bytes can.
  int msUntilDue(uint32_t nowMs) const;

  // The next key press; mouse reports met on the way update the mouse state.
  bool nextKey(RawKey& key, uint32_t nowMs);

  // The button word of interrupt 33h function 3: left 1, right 2, middle 4.
  uint16_t buttons();
  // Vertical mickeys since the last call, positive downwards; the first report comes from row 0.
  int16_t takeMotion();
  // The row of the last mouse report; 0 before the first one and while blocked.
  int16_t pointerRow() const;
  // A driver reset: the motion counted so far is dropped.
  void resetMotion() { motion_ = 0; }
  // While blocked the program sees no button and no motion (the reports still keep the state
  // true); once unblocked, motion counts afresh and a button still down from then counts only
  // after it has been let go.
  void blockMouse(bool blocked);

 private:
  void apply(const MouseReport& report);
  uint16_t buttonsAfter(const MouseReport& report) const;
  // True when the report would let go of a press that the program has not seen yet.
  bool mustHold(const MouseReport& report, uint32_t nowMs) const;

  uint32_t escapeDelayMs_;
  KeyDecoder decoder_;
  char bytes_[kCapacity];
  size_t start_ = 0, count_ = 0;
  uint32_t lastByteMs_ = 0;
  bool timedOut_ = false;  // `timedOutKey_` ended an open sequence and comes next
  RawKey timedOutKey_;

  uint16_t buttons_ = 0;
  uint16_t masked_ = 0;  // buttons down when the block ended, not reported until let go
  bool blocked_ = false;
  bool pressUnseen_ = false;  // a press came that buttons() has not reported yet
  uint32_t pressMs_ = 0;
  bool holding_ = false;  // `held_` waits for buttons() (or the hold time)
  MouseReport held_;
  int lastRow_ = 0;  // 0: no report yet
  int32_t motion_ = 0;
};
