// The two option toggles.
#include "menu/option_toggles.h"

#include "menu/menu_screen.h"
#include "program/program.h"
#include "runtime/screen_text.h"

namespace {
constexpr Place kBootTypeSlot = place(kLegendRow, kBootTypeColumn, 1, 7);
constexpr Place kRebootSlot = place(kLegendRow, 32, 1, 7);
// By slot (F1's, F2's), then by flag: 1, -1.
constexpr Label kSlots[2][2] = {
    {{kBootTypeSlot, " Cold Boot"}, {kBootTypeSlot, " Warm Boot"}},
    {{kRebootSlot, " Copy Files, Reboot   "}, {kRebootSlot, " Copy Files, No Reboot"}},
};

// The flag turned to its other value, and its slot showing it.
void toggle(Program& p, bool reboot) {
  int16_t& flag = reboot ? p.rebootFlag : p.bootTypeFlag;
  flag = static_cast<int16_t>(-flag);
  writeOptionSlot(p, reboot);
}
}  // namespace

void writeOptionSlot(Program& p, bool reboot) {
  const int16_t flag = reboot ? p.rebootFlag : p.bootTypeFlag;
  writeLabel(p.rt, kSlots[reboot][flag != 1]);
}

void toggleBootType(Program& p) { toggle(p, false); }

// From the boot menu (SYSSWAP /T:n in AUTOEXEC.BAT) a switch always restarts: back in DOS,
// COMMAND.COM would read on in the AUTOEXEC.BAT the switch replaced, from the old offset.
void toggleReboot(Program& p) {
  if (p.countdown.seconds <= 0) toggle(p, true);
}
