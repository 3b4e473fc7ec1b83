// The count of a menu that carries on by itself (SYSSWAP /T:n): row 25 shows the seconds left,
// any key, button or mouse motion stops it for good, and when it runs out the program leaves as
// Escape does, so that a start-up that runs SysSWAP goes on unattended.
#pragma once

#include <stdint.h>

struct Program;

struct Countdown {
  int16_t seconds = 0;  // asked for; 0: no count
  bool running = false;
  bool over = false;    // stopped or never started: for good
  uint32_t endMs = 0;
  uint32_t keysAtStart = 0;
  int16_t shown = -1;   // seconds on row 25 now
};

// One pass of the input loop: starts the count at the first, stops it at any input, keeps row 25
// up to date, and leaves to DOS when the time is up. True while the count runs.
bool countdownPass(Program& program, bool mouseActivity);
