// The menu's countdown on the platform clock.
#include "menu/countdown.h"

#include "menu/menu_screen.h"
#include "program/program.h"
#include "runtime/screen_text.h"
#include "runtime/text_wrap.h"

namespace {
constexpr int kRow = Console::kRows;
constexpr int kColumn = 19;
constexpr unsigned kWidth = 44;  // the longest line: two digits

// The seconds left on row 25; 0: the row's blanks again.
void showSeconds(Runtime& rt, int16_t seconds) {
  Text line;
  if (seconds > 0) {
    line.append("Continuing in ");
    line.appendNumber(static_cast<uint32_t>(seconds));
    line.append(" s - any key stops the count");
  }
  // Padding to the full width wipes what a longer line left: going from 10 to 9 the text shrinks
  // by one column.
  writeFittedAt(rt, place(kRow, kColumn, 7, 1), line, kWidth);
}
}  // namespace

void stopCountdown(Program& p) {
  Countdown& c = p.countdown;
  // Set even when no count is running, so that a stop before the first pass keeps the count from
  // ever starting.
  c.over = true;
  if (!c.running) return;
  c.running = false;
  showSeconds(p.rt, 0);
}

CountState countdownPass(Program& p, bool mouseActivity) {
  Runtime& rt = p.rt;
  Countdown& c = p.countdown;
  if (c.over || c.seconds <= 0) return CountState::Off;
  const uint32_t now = rt.clockMs();
  if (!c.running) {
    c.running = true;
    c.endMs = now + static_cast<uint32_t>(c.seconds) * 1000u;
    // Only presses after this point stop the count; earlier ones are already in the number.
    c.keysAtStart = rt.keyPresses();
  }
  if (mouseActivity || rt.keyPresses() != c.keysAtStart) {
    stopCountdown(p);
    return CountState::Off;
  }
  // The signed difference stays right when the 32-bit millisecond clock wraps between start and
  // end.
  if (static_cast<int32_t>(c.endMs - now) <= 0) return CountState::TimeUp;
  // Rounded up: 9001 ms left shows 10, 1 ms shows 1, so a running count never passes the 0 that
  // blanks the row.
  const int16_t left = static_cast<int16_t>((c.endMs - now + 999) / 1000);
  if (left != c.shown) {
    c.shown = left;
    showSeconds(rt, left);
  }
  return CountState::Running;
}

void countdownBeforeDialog(Program& p) {
  Runtime& rt = p.rt;
  if (p.countdown.over || p.countdown.seconds <= 0) return;
  rt.setColours(7, 1);
  rt.clearScreen();
  Text why;
  rt.appendFailure(why);
  writeWrapped(rt, why);
  // Off ends the loop, and here only a key press brings it, as no mouse activity is passed in.
  for (CountState state; (state = countdownPass(p, false)) != CountState::Off;) {
    if (state == CountState::TimeUp) {
      stopCountdown(p);
      rt.endWithFailure();
    }
    rt.idle(Wait::Pause);
  }
  // The key that stopped the count is no answer to the first question.
  KeyValue key;
  rt.readKeyNoWait(key);
}
