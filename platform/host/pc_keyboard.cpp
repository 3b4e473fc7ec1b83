// Implements: the scan codes of a US PC keyboard (set 1) for the characters it types.
// Relies on nothing but the keyboard's layout.
#include "platform/host/pc_keyboard.h"

#include <cstring>

namespace {
// Scan codes of the main block for the characters 20h-7Eh (shifted and unshifted share a key).
uint8_t scanForPrintable(uint8_t c) {
  static const char* const kRows[] = {
      "1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)", "-_", "=+",  // 02h-0Dh
  };
  for (int i = 0; i < 12; ++i)
    if (std::strchr(kRows[i], c)) return static_cast<uint8_t>(0x02 + i);
  static const char kLetters[] = "qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./";
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
  for (unsigned i = 0; i < sizeof kLetters - 1; ++i)
    if (kLetters[i] && kLetters[i] == lower) return static_cast<uint8_t>(0x10 + i);
  static const struct {
    char c;
    uint8_t scan;
  } kShifted[] = {{'{', 0x1A}, {'}', 0x1B}, {':', 0x27}, {'"', 0x28}, {'~', 0x29},
                  {'|', 0x2B}, {'<', 0x33}, {'>', 0x34}, {'?', 0x35}};
  for (const auto& k : kShifted)
    if (k.c == static_cast<char>(c)) return k.scan;
  if (c == ' ') return 0x39;
  return 0;
}
}  // namespace

RawKey rawKeyForCharacter(uint8_t character, uint8_t state) {
  RawKey key;
  key.character = character;
  key.scan = character == '\r' ? 0x1C : scanForPrintable(character);
  key.state = state;
  return key;
}

