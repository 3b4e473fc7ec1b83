// Implements: the key names of the headless runner's scripts, as raw key presses of a PC keyboard.
// Relies on platform/console.h (RawKey) and the BIOS state bits of platform/bios.h.
#pragma once

#include <string>

#include "platform/console.h"

// F1..F10, UP, DOWN (cursor block), KPUP, KPDOWN (keypad), LEFT, RIGHT, HOME, END, PGUP, PGDN,
// ENTER, ESC, TAB, BACKSPACE, or one printable character (the blank included). `state` is the
// keyboard state byte.
bool rawKeyForName(const std::string& name, uint8_t state, RawKey& key);
