// The menu definition file SYSSWAP.CFG: three lines per boot configuration.
#pragma once

#include "platform/text.h"

struct Program;

constexpr int kMenuLineCapacity = 100;  // lines the loader keeps
constexpr int kMenuEntryCapacity = kMenuLineCapacity / 3;
constexpr const char* kMenuFileName = "SYSSWAP.CFG";

struct MenuEntry {
  Text fileBase;  // start-up file pair without extension, blanks trimmed
  Text title;     // as read
  Text note;      // as read
};

struct MenuList {
  MenuEntry entries[kMenuEntryCapacity];  // entry n is entries[n - 1]
  int16_t count = 0;
  // Entry n (1-based); an empty entry for numbers outside the list.
  const MenuEntry& entry(int n) const;
};

// Reads SYSSWAP.CFG from the current directory into the menu list.
void loadMenuFile(Program& program);
