// The two option toggles.
#include "menu/option_toggles.h"

#include "config/program.h"
#include "menu/menu_screen.h"
#include "runtime/screen_text.h"

namespace {
constexpr int kSlotForeground = 1, kSlotBackground = 7;
}

const char* bootTypeLegend(int16_t bootTypeFlag) {
  return bootTypeFlag == 1 ? " Cold Boot" : " Warm Boot";
}

const char* rebootLegend(int16_t rebootFlag) {
  return rebootFlag == 1 ? " Copy Files, Reboot   " : " Copy Files, No Reboot";
}

void toggleBootType(Program& p) {
  p.bootTypeFlag = static_cast<int16_t>(-p.bootTypeFlag);
  writeAt(p.rt, kLegendRow, kBootTypeColumn, kSlotForeground, kSlotBackground,
          bootTypeLegend(p.bootTypeFlag));
}

void toggleReboot(Program& p) {
  p.rebootFlag = static_cast<int16_t>(-p.rebootFlag);
  writeAt(p.rt, kLegendRow, kRebootColumn, kSlotForeground, kSlotBackground,
          rebootLegend(p.rebootFlag));
}
