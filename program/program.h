// The program's state for one run: the runtime, the settings and menu as read, the options in
// force. Every module above config/ works on it.
#pragma once

#include "config/menu_file.h"
#include "config/settings.h"
#include "runtime/runtime.h"

// Where the count of SYSSWAP /T:n stands (menu/countdown.h runs it).
struct Countdown {
  int16_t seconds = 0;  // asked for; 0: no count
  bool running = false;
  bool over = false;    // stopped or never started: for good
  uint32_t endMs = 0;
  uint32_t keysAtStart = 0;
  int16_t shown = -1;   // seconds on row 25 now
};

struct Program {
  // The settings, in a union of one, start empty by one clearing here: their texts' own
  // initialisers would be a store each.
  Program(const Platform& platform, MenuTable& menuTable) : rt(platform, *this), menu(menuTable) {
    __builtin_memset(static_cast<void*>(&settings), 0, sizeof settings);
  }

  Runtime rt;
  union {
    Settings settings;
  };
  MenuList menu;

  // A run starts from these values (one run for each program): start-up does not set them again.
  bool mousePresent = false;
  bool menuDrawn = false;  // the menu screen has been drawn once in this run
  int16_t bootTypeFlag = 1;  // 1 cold restart, -1 warm
  int16_t rebootFlag = 1;    // 1 restart after copying, -1 back to DOS
  int16_t currentEntry = 1;
  int16_t chosenEntry = 0;
  int16_t mouseMotion = 0;
  bool leftClickTaken = false;  // the left button's press has acted; it must be released first
  char stackerHostDrive = 0;  // its letter; 0 when the report named none after its match
  Countdown countdown;  // SYSSWAP /T:n
};
