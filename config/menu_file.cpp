// Reading the menu definition file.
#include "config/menu_file.h"

#include "app/program.h"

const MenuEntry& MenuList::entry(int n) const {
  static const MenuEntry kNone;
  return n >= 1 && n <= count ? entries[n - 1] : kNone;
}

void loadMenuFile(Program&) {}
