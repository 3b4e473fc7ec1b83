// The program's state for one run, and its entry point that each platform's main() calls.
#pragma once

#include "app/runtime.h"
#include "config/menu_file.h"
#include "config/settings.h"
#include "menu/countdown.h"

struct Program {
  explicit Program(const Platform& platform) : rt(platform, *this) {}

  Runtime rt;
  Settings settings;
  MenuList menu;

  bool mousePresent = false;
  bool menuFileError = false;
  bool menuDrawn = false;  // the menu screen has been drawn once in this run
  int16_t bootTypeFlag = 1;  // 1 cold restart, -1 warm
  int16_t rebootFlag = 1;    // 1 restart after copying, -1 back to DOS
  int16_t currentEntry = 1;
  int16_t chosenEntry = 0;
  int16_t mouseMotion = 0;
  Text stackerHostDrive;
  Countdown countdown;  // SYSSWAP /T:n
};

// Runs SysSWAP on the program's platform from start-up to its end.
Outcome runSysSwap(Program& program);
