// The program's state for one run: the runtime, the settings and menu as read, the options in
// force. Every module of the program works on it.
#pragma once

#include "config/menu_file.h"
#include "config/settings.h"
#include "menu/countdown.h"
#include "runtime/runtime.h"

// SYSSWAP /Q and /S:n: a batch file's use of the program, without the menu (app/batch_use.h).
struct BatchUse {
  enum class Kind : uint8_t { None, Query, Switch } kind = Kind::None;
  int16_t entry = 0;       // /S:n
  bool noRestart = false;  // /N
  // /S:n has had the start's repair of a cut switch, whose screen may wait for a key and bring
  // the menu phase back.
  bool repaired = false;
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
  bool menuFileError = false;
  bool menuDrawn = false;  // the menu screen has been drawn once in this run
  int16_t bootTypeFlag = 1;  // 1 cold restart, -1 warm
  int16_t rebootFlag = 1;    // 1 restart after copying, -1 back to DOS
  int16_t currentEntry = 1;
  int16_t chosenEntry = 0;
  int16_t mouseMotion = 0;
  bool leftClickTaken = false;  // the left button's press has acted; it must be released first
  char stackerHostDrive = 0;  // its letter; 0 when the report named none after its match
  Countdown countdown;  // SYSSWAP /T:n
  BatchUse batch;
};
