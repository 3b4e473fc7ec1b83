// How a raw key press is matched against a trap key.
#include "platform/bios.h"
#include "runtime/runtime.h"

namespace {
// The state bits that must all be off for a cursor-block arrow to be trapped;
// Scroll Lock and Insert do not count.
constexpr uint8_t kCursorBlockMustBeOff = bios::kShiftRight | bios::kShiftLeft | bios::kCtrl |
                                          bios::kAlt | bios::kNumLock | bios::kCapsLock;
// The scan code of each trap key, in the order of TrapKey.
constexpr uint8_t kScanF1 = 0x3B, kScanF2 = 0x3C, kScanF3 = 0x3D, kScanUp = 0x48, kScanDown = 0x50;
constexpr uint8_t kTrapScans[kTrapKeyCount] = {kScanF1, kScanF2, kScanF3, kScanUp, kScanDown,
                                               kScanUp, kScanDown};
}  // namespace

bool keyMatchesTrap(const RawKey& key, TrapKey trap) {
  // Function keys and keypad arrows: the scan code alone, whatever the shift states. Cursor-block
  // arrows: only with the prefix and an empty keyboard state.
  const bool cursorBlock = trap >= TrapKey::CursorUp;
  return key.extended == cursorBlock && key.scan == kTrapScans[static_cast<int>(trap)] &&
         (!cursorBlock || (key.state & kCursorBlockMustBeOff) == 0);
}
