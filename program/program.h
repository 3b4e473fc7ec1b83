// The program's state for one run: the runtime, the settings and menu as read, the options in
// force. Every module above config/ works on it.
#pragma once

#include "config/menu_file.h"
#include "config/settings.h"
#include "runtime/runtime.h"

// Where the count of SYSSWAP /T:n stands (menu/countdown.h runs it); all zero: none asked for.
struct Countdown {
  int16_t seconds;  // asked for; 0: no count
  bool running;
  bool over;  // stopped or never started: for good
  uint32_t endMs;
  uint32_t keysAtStart;
  int16_t shown;  // seconds on row 25 now; 0 before the first
};

// SYSSWAP /Q and /S:n: a batch file's use of the program, without the menu (app/batch_use.h).
// All zero: a start without either (a plain record, left to the program's clearing).
struct BatchUse {
  enum class Kind : uint8_t { None, Query, Switch } kind;
  int16_t entry;   // /S:n
  bool noRestart;  // /N
  // /S:n has had the start's repair of a cut switch, whose screen may wait for a key and bring
  // the menu phase back.
  bool repaired;
};

struct Program {
  Program(const Platform& platform, MenuTable& menuTable)
      : rt(platform, clearedPastTheRuntime()) {
    menu.table = &menuTable;
  }

  Runtime rt;
  // The settings, in a union of one, are left to the clearing below: their texts' own
  // initialisers would be a store each.
  union {
    Settings settings;
  };
  MenuList menu;  // pointed at its table by the constructor

  // A run starts from these values (one run for each program): start-up does not set them again.
  // Those without an initialiser start at zero.
  bool mousePresent;
  bool menuDrawn;  // the menu screen has been drawn once in this run
  int16_t bootTypeFlag = 1;  // 1 cold restart, -1 warm
  int16_t rebootFlag = 1;    // 1 restart after copying, -1 back to DOS
  int16_t currentEntry = 1;
  int16_t chosenEntry;
  int16_t mouseMotion;
  bool leftClickTaken;  // the left button's press has acted; it must be released first
  char stackerHostDrive;  // its letter; 0 when the report named none after its match
  Countdown countdown;  // SYSSWAP /T:n
  BatchUse batch;

 private:
  // Everything past the runtime (its first member) as zero bytes, before any member is made: one
  // clearing instead of a store for each field that starts at zero.
  Program& clearedPastTheRuntime() {
    __builtin_memset(reinterpret_cast<char*>(this) + sizeof(Runtime), 0,
                     sizeof(Program) - sizeof(Runtime));
    return *this;
  }
};
