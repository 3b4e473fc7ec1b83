// The two option toggles.
#include "menu/option_toggles.h"

#include "config/program.h"
#include "menu/menu_screen.h"
#include "runtime/screen_text.h"

namespace {
constexpr int kRebootColumn = 32;
constexpr int kSlotForeground = 1, kSlotBackground = 7;

// The flag turned to its other value, and its slot showing it.
void toggle(Program& p, bool reboot) {
  int16_t& flag = reboot ? p.rebootFlag : p.bootTypeFlag;
  flag = static_cast<int16_t>(-flag);
  writeOptionSlot(p, reboot);
}
}  // namespace

void writeOptionSlot(Program& p, bool reboot) {
  const char* text;
  if (reboot)
    text = p.rebootFlag == 1 ? " Copy Files, Reboot   " : " Copy Files, No Reboot";
  else
    text = p.bootTypeFlag == 1 ? " Cold Boot" : " Warm Boot";
  writeAt(p.rt, kLegendRow, reboot ? kRebootColumn : kBootTypeColumn, kSlotForeground,
          kSlotBackground, text);
}

void toggleBootType(Program& p) { toggle(p, false); }

// From the boot menu (SYSSWAP /T:n in AUTOEXEC.BAT) a switch always restarts: back in DOS,
// COMMAND.COM would read on in the AUTOEXEC.BAT the switch replaced, from the old offset.
void toggleReboot(Program& p) {
  if (p.countdown.seconds <= 0) toggle(p, true);
}
