// The two option toggles.
#include "menu/option_toggles.h"

#include "config/program.h"
#include "menu/menu_screen.h"
#include "runtime/screen_text.h"

const char* bootTypeLegend(int16_t bootTypeFlag) {
  return bootTypeFlag == 1 ? " Cold Boot" : " Warm Boot";
}

const char* rebootLegend(int16_t rebootFlag) {
  return rebootFlag == 1 ? " Copy Files, Reboot   " : " Copy Files, No Reboot";
}

namespace {
constexpr int kSlotForeground = 1, kSlotBackground = 7;

// The flag turned to its other value, and its slot showing it.
void toggle(Program& p, int16_t& flag, int column, const char* (*legend)(int16_t)) {
  flag = static_cast<int16_t>(-flag);
  writeAt(p.rt, kLegendRow, column, kSlotForeground, kSlotBackground, legend(flag));
}
}  // namespace

void toggleBootType(Program& p) { toggle(p, p.bootTypeFlag, kBootTypeColumn, bootTypeLegend); }

// From the boot menu (SYSSWAP /T:n in AUTOEXEC.BAT) a switch always restarts: back in DOS,
// COMMAND.COM would read on in the AUTOEXEC.BAT the switch replaced, from the old offset.
void toggleReboot(Program& p) {
  if (p.countdown.seconds <= 0) toggle(p, p.rebootFlag, kRebootColumn, rebootLegend);
}
