// The menu's countdown on the platform clock.
#include "menu/countdown.h"

#include "config/program.h"
#include "runtime/screen_text.h"
#include "switching/restart.h"

namespace {
constexpr int kRow = 25;
constexpr int kColumn = 19;
constexpr unsigned kWidth = 44;  // the longest line: two digits

void show(Runtime& rt, const Text& text) { writeAt(rt, kRow, kColumn, 7, 1, fitted(text, kWidth)); }

void showSeconds(Runtime& rt, int16_t seconds) {
  Text line("Continuing in ");
  line.appendNumber(static_cast<uint32_t>(seconds));
  line.append(" s - any key stops the count");
  show(rt, line);
}
}  // namespace

bool countdownPass(Program& p, bool mouseActivity) {
  Runtime& rt = p.rt;
  Countdown& c = p.countdown;
  if (c.over || c.seconds <= 0) return false;
  const uint32_t now = rt.clockMs();
  if (!c.running) {
    c.running = true;
    c.endMs = now + static_cast<uint32_t>(c.seconds) * 1000u;
    // Presses counted up to this first pass don't stop the count; only a later change does.
    c.keysAtStart = rt.keyPresses();
  }
  // Input is checked before the deadline, so a key seen on the final pass still cancels the
  // departure.
  if (mouseActivity || rt.keyPresses() != c.keysAtStart) {
    c.over = true;
    c.running = false;
    show(rt, "");
    return false;
  }
  // The signed difference survives a wrap of the 32-bit clock: endMs 500 and now 4294967196 leave
  // 600 ms.
  if (static_cast<int32_t>(c.endMs - now) <= 0) {
    c.over = true;
    leaveToDos(p);
  }
  // Rounded up, so 1 ms left still shows 1 and 9001 ms show 10.
  const int16_t left = static_cast<int16_t>((c.endMs - now + 999) / 1000);
  if (left != c.shown) {
    c.shown = left;
    showSeconds(rt, left);
  }
  return true;
}
