// How a raw key press is matched against a trap key.
#include "platform/bios.h"
#include "runtime/runtime.h"

namespace {
// The state bits that must all be off for a cursor-block arrow to be trapped;
// Scroll Lock and Insert do not count.
constexpr uint8_t kCursorBlockMustBeOff = bios::kShiftRight | bios::kShiftLeft | bios::kCtrl |
                                          bios::kAlt | bios::kNumLock | bios::kCapsLock;
constexpr uint8_t kScanF1 = 0x3B, kScanF2 = 0x3C, kScanF3 = 0x3D, kScanUp = 0x48, kScanDown = 0x50;
}  // namespace

bool keyMatchesTrap(const RawKey& key, TrapKey trap) {
  switch (trap) {
    // Function keys and keypad arrows: the scan code alone, whatever the shift states.
    case TrapKey::F1: return !key.extended && key.scan == kScanF1;
    case TrapKey::F2: return !key.extended && key.scan == kScanF2;
    case TrapKey::F3: return !key.extended && key.scan == kScanF3;
    case TrapKey::KeypadUp: return !key.extended && key.scan == kScanUp;
    case TrapKey::KeypadDown: return !key.extended && key.scan == kScanDown;
    // Cursor-block arrows: only with the prefix and an empty keyboard state.
    case TrapKey::CursorUp:
      return key.extended && key.scan == kScanUp && (key.state & kCursorBlockMustBeOff) == 0;
    case TrapKey::CursorDown:
      return key.extended && key.scan == kScanDown && (key.state & kCursorBlockMustBeOff) == 0;
  }
  return false;
}
