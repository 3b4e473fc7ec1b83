// Keyboard translation: a key word from INT 16h AH=10h back into the press the keyboard made.
// Relies on platform/console.h (RawKey) only, so it is also checked on the build machine.
#pragma once

#include <stdint.h>

#include "platform/console.h"

namespace key_translation {

// The BIOS gives Shift, Ctrl and Alt combinations codes of their own in AH; the core matches
// the hardware scan code, so each such code is turned back into the key's scan code.
// kExtended marks a key that exists only in the separate cursor block (or is keypad / or
// Enter); scan codes are below 80h, so the mark shares their byte.
constexpr uint8_t kExtended = 0x80;
struct ShiftedCode {
  uint8_t code;
  uint8_t scan;  // with kExtended or not
};

constexpr ShiftedCode kShiftedCodes[] = {
    // F11 and F12, plain, Shift, Ctrl, Alt
    {0x85, 0x57}, {0x86, 0x58}, {0x87, 0x57}, {0x88, 0x58},
    {0x89, 0x57}, {0x8A, 0x58}, {0x8B, 0x57}, {0x8C, 0x58},
    // Alt with 1-9, 0, -, =
    {0x78, 0x02}, {0x79, 0x03}, {0x7A, 0x04}, {0x7B, 0x05},
    {0x7C, 0x06}, {0x7D, 0x07}, {0x7E, 0x08}, {0x7F, 0x09},
    {0x80, 0x0A}, {0x81, 0x0B}, {0x82, 0x0C}, {0x83, 0x0D},
    // Ctrl with Home, Up, PgUp, keypad -, Left, keypad 5, Right, keypad +, End, Down, PgDn,
    // Ins, Del, Tab, keypad /, keypad *, PrtSc (the cursor block keys come with AL=E0h)
    {0x77, 0x47}, {0x8D, 0x48}, {0x84, 0x49}, {0x8E, 0x4A},
    {0x73, 0x4B}, {0x8F, 0x4C}, {0x74, 0x4D}, {0x90, 0x4E},
    {0x75, 0x4F}, {0x91, 0x50}, {0x76, 0x51}, {0x92, 0x52},
    {0x93, 0x53}, {0x94, 0x0F}, {0x95, 0x35 | kExtended}, {0x96, 0x37},
    {0x72, 0x37 | kExtended},
    // Alt with the cursor block (Alt and the keypad type character codes instead), keypad /,
    // Tab and keypad Enter
    {0x97, 0x47 | kExtended}, {0x98, 0x48 | kExtended}, {0x99, 0x49 | kExtended},
    {0x9B, 0x4B | kExtended}, {0x9D, 0x4D | kExtended}, {0x9F, 0x4F | kExtended},
    {0xA0, 0x50 | kExtended}, {0xA1, 0x51 | kExtended}, {0xA2, 0x52 | kExtended},
    {0xA3, 0x53 | kExtended}, {0xA4, 0x35 | kExtended}, {0xA5, 0x0F}, {0xA6, 0x1C | kExtended},
};

constexpr uint8_t kPrefix = 0xE0;  // AL of a cursor-block key, AH of keypad Enter and keypad /
constexpr uint8_t kScanF1 = 0x3B, kScanEnter = 0x1C, kScanSlash = 0x35;
constexpr uint8_t kFunctionKeys = 10;
constexpr uint8_t kShiftedF1[] = {0x54, 0x5E, 0x68};  // Shift+F1, Ctrl+F1, Alt+F1

// `biosKey`: AH the scan or extended code, AL the character; `state`: the byte at 0040:0017.
inline RawKey translate(uint16_t biosKey, uint8_t state) {
  const uint8_t code = static_cast<uint8_t>(biosKey >> 8);
  const uint8_t character = static_cast<uint8_t>(biosKey);
  RawKey key;
  key.state = state;
  if (code == kPrefix) {  // keypad Enter (also Ctrl+, 0Ah) and keypad /
    key.scan = character == '/' ? kScanSlash : kScanEnter;
    key.character = character;
    key.extended = true;
    return key;
  }
  key.scan = code;
  const bool cursorBlock = character == kPrefix && code != 0;
  if (character != 0 && !cursorBlock) {  // an ordinary key: AH is its scan code
    key.character = character;
    return key;
  }
  key.extended = cursorBlock;
  for (uint8_t base : kShiftedF1)
    if (code >= base && code < base + kFunctionKeys) key.scan = kScanF1 + (code - base);
  for (const ShiftedCode& s : kShiftedCodes)
    if (s.code == code) {
      key.scan = s.scan & ~kExtended;
      key.extended = key.extended || (s.scan & kExtended);
    }
  return key;
}

}  // namespace key_translation
