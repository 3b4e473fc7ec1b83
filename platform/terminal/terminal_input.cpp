// Implements: the terminal input queue, the Escape delay and the mouse state.
// Relies on the key decoder for the bytes; the caller's clock for every time.
#include "platform/terminal/terminal_input.h"

#include <limits.h>
#include <stdlib.h>

namespace {
// The button word's bits do not follow the report's numbering: a report names buttons 0 left, 1
// middle, 2 right, and buttonsAfter translates.
constexpr uint16_t kLeft = 1, kRight = 2, kMiddle = 4;
constexpr uint16_t kMotionFlag = 32, kWheelFlag = 64;
}  // namespace

uint32_t TerminalInput::escapeDelayFrom(const char* setting) {
  if (!setting || !*setting) return kDefaultEscapeDelayMs;
  char* end = nullptr;
  const long value = strtol(setting, &end, 0);
  // Trailing text refuses the whole setting, so "200ms" gives the default. The INT_MAX limit lets
  // msUntilDue return the remaining time as an int.
  if (*end != '\0' || value < 0 || value > INT_MAX) return kDefaultEscapeDelayMs;
  return static_cast<uint32_t>(value);
}

void TerminalInput::takeBytes(const char* data, size_t length, uint32_t nowMs) {
  // Bytes beyond the free room are dropped here, so the caller must read no more than space()
  // allows.
  for (size_t i = 0; i < length && count_ < kCapacity; ++i)
    bytes_[(start_ + count_++) % kCapacity] = data[i];
  if (length) lastByteMs_ = nowMs;
}

int TerminalInput::msUntilDue(uint32_t nowMs) const {
  if (timedOut_) return 0;
  if (holding_) {
    // Once buttons() has reported the press, the held release has nothing left to wait for.
    if (!pressUnseen_) return 0;
    // Unsigned subtraction keeps the elapsed time right when the 32-bit millisecond clock wraps.
    const uint32_t held = nowMs - pressMs_;
    return held >= kClickHoldMs ? 0 : static_cast<int>(kClickHoldMs - held);
  }
  if (count_ > 0) return 0;  // bytes wait to be decoded
  if (!decoder_.waitsForTimeout()) return -1;
  const uint32_t elapsed = nowMs - lastByteMs_;
  return elapsed >= escapeDelayMs_ ? 0 : static_cast<int>(escapeDelayMs_ - elapsed);
}

void TerminalInput::checkTimeout(uint32_t nowMs) {
  // Queued bytes may continue the open sequence, so they are decoded before time may end it.
  if (timedOut_ || count_ > 0 || !decoder_.waitsForTimeout()) return;
  if (nowMs - lastByteMs_ < escapeDelayMs_) return;
  InputEvent event;
  if (decoder_.timeout(event) && event.kind == InputEvent::Kind::Key) {
    timedOutKey_ = event.key;
    timedOut_ = true;
  }
}

bool TerminalInput::nextKey(RawKey& key, uint32_t nowMs) {
  if (timedOut_) {
    timedOut_ = false;
    key = timedOutKey_;
    return true;
  }
  if (holding_) {
    // Keys that came after the click stay queued behind the held release, which keeps input in
    // order.
    if (mustHold(held_, nowMs)) return false;
    holding_ = false;
    apply(held_);
  }
  InputEvent event;
  for (;;) {
    // The decoder's own held events come out before another byte is fed to it.
    if (!decoder_.takeHeld(event)) {
      if (count_ == 0) return false;
      const uint8_t byte = static_cast<uint8_t>(bytes_[start_]);
      start_ = (start_ + 1) % kCapacity;
      --count_;
      if (!decoder_.feed(byte, event)) continue;
    }
    if (event.kind == InputEvent::Kind::Key) {
      key = event.key;
      return true;
    }
    if (mustHold(event.mouse, nowMs)) {
      held_ = event.mouse;
      holding_ = true;
      return false;
    }
    apply(event.mouse);
  }
}

uint16_t TerminalInput::buttonsAfter(const MouseReport& report) const {
  if (report.code & kWheelFlag) return buttons_;
  const unsigned button = report.code & 3;
  // Button 3 names no button: a release or plain motion with it means that all are up.
  if (button == 3) return (report.release || (report.code & kMotionFlag)) ? 0 : buttons_;
  const uint16_t bit = button == 0 ? kLeft : (button == 1 ? kMiddle : kRight);
  if (report.release) return static_cast<uint16_t>(buttons_ & ~bit);
  if (report.code & kMotionFlag) return buttons_;  // a drag: the button is already down
  return static_cast<uint16_t>(buttons_ | bit);
}

bool TerminalInput::mustHold(const MouseReport& report, uint32_t nowMs) const {
  // Only a report that clears a button waits. With a press at 1000 ms and its release at 1010, an
  // unread press stays down until 1100.
  return pressUnseen_ && !blocked_ && (buttons_ & ~buttonsAfter(report)) &&
         nowMs - pressMs_ < kClickHoldMs;
}

void TerminalInput::apply(const MouseReport& report) {
  // The first report counts as motion onto its row from row 0: a pointer that comes into view
  // over an entry has moved there.
  if (report.row) motion_ += (static_cast<int>(report.row) - lastRow_) * kMickeysPerRow;
  if (report.row) lastRow_ = report.row;
  const uint16_t after = buttonsAfter(report);
  if ((after & ~buttons_) && !blocked_) {
    pressUnseen_ = true;
    pressMs_ = lastByteMs_;  // when it came, not when it was decoded
  }
  buttons_ = after;
  masked_ &= buttons_;  // a masked button let go counts again
}

uint16_t TerminalInput::buttons() {
  // Reading counts as seeing the press, so the next nextKey may apply a held release.
  pressUnseen_ = false;
  return blocked_ ? 0 : static_cast<uint16_t>(buttons_ & ~masked_);
}

int16_t TerminalInput::takeMotion() {
  // Motion beyond the 16-bit range is cut off and lost, not carried into the next call.
  const int32_t m = motion_ < -32768 ? -32768 : (motion_ > 32767 ? 32767 : motion_);
  motion_ = 0;
  return blocked_ ? 0 : static_cast<int16_t>(m);
}

int16_t TerminalInput::pointerRow() const {
  return blocked_ ? 0 : static_cast<int16_t>(lastRow_);
}

void TerminalInput::blockMouse(bool blocked) {
  if (blocked == blocked_) return;
  blocked_ = blocked;
  motion_ = 0;
  pressUnseen_ = false;
  if (!blocked) masked_ = buttons_;
}
