// Implements: key names and typed characters as raw presses of a US PC keyboard.
// Relies on the PC keyboard's scan codes (platform/host/pc_keyboard.h) and platform/bios.h.
#include "platform/virtual/key_names.h"

#include "platform/bios.h"
#include "platform/host/pc_keyboard.h"

namespace {
struct NamedKey {
  const char* name;
  uint8_t scan;
  uint8_t character;
  bool extended;
};

const NamedKey kNamedKeys[] = {
    {"F1", 0x3B, 0, false},  {"F2", 0x3C, 0, false},     {"F3", 0x3D, 0, false},
    {"F4", 0x3E, 0, false},  {"F5", 0x3F, 0, false},     {"F6", 0x40, 0, false},
    {"F7", 0x41, 0, false},  {"F8", 0x42, 0, false},     {"F9", 0x43, 0, false},
    {"F10", 0x44, 0, false}, {"UP", 0x48, 0, true},      {"DOWN", 0x50, 0, true},
    {"LEFT", 0x4B, 0, true}, {"RIGHT", 0x4D, 0, true},   {"HOME", 0x47, 0, true},
    {"END", 0x4F, 0, true},  {"PGUP", 0x49, 0, true},    {"PGDN", 0x51, 0, true},
    {"ENTER", 0x1C, 13, false}, {"ESC", 0x01, 27, false}, {"TAB", 0x0F, 9, false},
    {"BACKSPACE", 0x0E, 8, false},
};

}  // namespace

bool rawKeyForName(const std::string& name, uint8_t state, RawKey& key) {
  for (const NamedKey& k : kNamedKeys) {
    if (name != k.name) continue;
    key = RawKey{k.scan, k.character, k.extended, state};
    return true;
  }
  if (name == "KPUP" || name == "KPDOWN") {
    // Keypad 8 and 2: a digit while Num Lock is on, no character otherwise.
    const bool up = name == "KPUP";
    const bool numLock = state & bios::kNumLock;
    key = RawKey{static_cast<uint8_t>(up ? 0x48 : 0x50),
                 static_cast<uint8_t>(numLock ? (up ? '8' : '2') : 0), false, state};
    return true;
  }
  if (name.size() == 1 && name[0] >= ' ' && name[0] < 0x7F) {
    key = rawKeyForCharacter(static_cast<uint8_t>(name[0]), state);
    return true;
  }
  return false;
}
