// F1 and F2: the legend slots they rewrite, and the legend of a menu drawn again after setup.
#include "menu/option_toggles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace {
std::vector<ScreenShot> runMenu(VirtualRun& run, const std::string& restartType,
                                const std::string& script) {
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT", dosLines({"C", "C:\\BOOT\\", restartType, "N", "N",
                                                   "Stacker Not Present Or Not Found"}));
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"C:\\BOOT\\WORK", "Work", "Note"}));
  return VirtualRun::screens(run.run(script));
}

std::string bootTypeSlot(const ScreenShot& s) { return s.text(24, 6, 10); }
std::string rebootSlot(const ScreenShot& s) { return s.text(24, 32, 22); }

TEST(OptionToggles, EachPressFlipsItsSlotAndASecondBringsItBack) {
  struct Case {
    const char* stored;
    const char* key;
    const char* first;
    const char* second;
    bool bootType;  // which slot the key writes
  };
  const Case cases[] = {
      {"Cold Boot", "F1", " Warm Boot", " Cold Boot", true},
      {"Warm Boot", "F1", " Cold Boot", " Warm Boot", true},
      // A stored text that names neither restart type counts as cold.
      {"Quick", "F1", " Warm Boot", " Cold Boot", true},
      {"Cold Boot", "F2", " Copy Files, No Reboot", " Copy Files, Reboot   ", false},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    const std::string press = std::string("key ") + c.key + "\nscreen\n";
    const auto shots = runMenu(run, c.stored, press + press);
    ASSERT_GE(shots.size(), 2u) << c.stored;
    for (int i = 0; i < 2; ++i) {
      const std::string slot = c.bootType ? bootTypeSlot(shots[i]) : rebootSlot(shots[i]);
      EXPECT_EQ(slot, i == 0 ? c.first : c.second) << c.stored << " " << c.key << " " << i;
      const int column = c.bootType ? 6 : 32;
      EXPECT_EQ(shots[i].attribute(24, column), 0x71);
    }
  }
}

TEST(OptionToggles, AMenuDrawnAgainShowsTheOptionsInForce) {
  VirtualRun run;
  const auto shots = runMenu(run, "Cold Boot", "key F1\nkey F2\nkey F3\nkey ESC\nscreen\n");
  ASSERT_GE(shots.size(), 1u);
  const ScreenShot& s = shots[0];
  EXPECT_EQ(s.text(2, 33, 14), "SysSWAP! V.2.1");  // the menu again, not the setup editor
  EXPECT_EQ(bootTypeSlot(s), " Warm Boot");
  EXPECT_EQ(rebootSlot(s), " Copy Files, No Reboot");
  // Row 25 is not the menu's: it keeps the setup editor's bottom frame line.
  EXPECT_EQ(s.rows[24].substr(0, 3), "╚");
}

TEST(OptionToggles, AStoredTextThatNamesNoRestartTypeGivesWayToTheOptionWhenDrawnAgain) {
  VirtualRun run;
  const auto shots = runMenu(run, "Quick", "screen\nkey F3\nkey ESC\nscreen\n");
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(bootTypeSlot(shots[0]), " Quick    ");
  EXPECT_EQ(bootTypeSlot(shots[1]), " Cold Boot");
}
}  // namespace
