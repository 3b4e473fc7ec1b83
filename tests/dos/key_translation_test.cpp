// The DOS keyboard translation: INT 16h AH=10h key words, as measured in DOSBox and listed for
// the enhanced BIOS, turned back into hardware scan code, character and cursor-block prefix.
#include "platform/dos/key_translation.h"

#include <gtest/gtest.h>

#include "runtime/runtime.h"

namespace {
// Checks by table how a BIOS key word is turned back into a key press, and then whether that press
// meets the right trap. The first test looks at each field that translate returns, under one fixed
// keyboard state. The second passes the result straight to keyMatchesTrap, with the state varied,
// since the match depends on it.
struct Case {
  uint16_t biosKey;
  uint8_t scan;
  uint8_t character;
  bool extended;
  const char* key;
};

TEST(DosKeyTranslation, BiosKeyWordsBecomeThePressTheKeyboardMade) {
  // A low byte of E0h marks the cursor block, and the modified scan code goes back to the plain
  // one: 8DE0h becomes scan 48h, extended, with character 0, while 8D00h is the same scan from the
  // keypad. 9800h has no such mark, so its high byte alone tells that it is the cursor-block Up.
  // In 00E0h the scan code is 0, and E0h stays a character.
  const Case cases[] = {
      {0x3B00, 0x3B, 0, false, "F1"},
      {0x5400, 0x3B, 0, false, "Shift+F1"},
      {0x5E00, 0x3B, 0, false, "Ctrl+F1"},
      {0x6800, 0x3B, 0, false, "Alt+F1"},
      {0x5F00, 0x3C, 0, false, "Ctrl+F2"},
      {0x5600, 0x3D, 0, false, "Shift+F3"},
      {0x5D00, 0x44, 0, false, "Shift+F10"},
      {0x7100, 0x44, 0, false, "Alt+F10"},
      {0x8500, 0x57, 0, false, "F11"},
      {0x8A00, 0x58, 0, false, "Ctrl+F12"},
      {0x4800, 0x48, 0, false, "keypad Up"},
      {0x4838, 0x48, '8', false, "keypad Up with Num Lock"},
      {0x5032, 0x50, '2', false, "keypad Down with Num Lock"},
      {0x8D00, 0x48, 0, false, "Ctrl+keypad Up"},
      {0x9100, 0x50, 0, false, "Ctrl+keypad Down"},
      {0x48E0, 0x48, 0, true, "Up"},
      {0x50E0, 0x50, 0, true, "Down"},
      {0x8DE0, 0x48, 0, true, "Ctrl+Up"},
      {0x91E0, 0x50, 0, true, "Ctrl+Down"},
      {0x9800, 0x48, 0, true, "Alt+Up"},
      {0xA000, 0x50, 0, true, "Alt+Down"},
      {0x47E0, 0x47, 0, true, "Home"},
      {0x77E0, 0x47, 0, true, "Ctrl+Home"},
      {0x7700, 0x47, 0, false, "Ctrl+keypad Home"},
      {0x53E0, 0x53, 0, true, "Del"},
      {0xA300, 0x53, 0, true, "Alt+Del"},
      {0x1C0D, 0x1C, 0x0D, false, "Enter"},
      {0xE00D, 0x1C, 0x0D, true, "keypad Enter"},
      {0xE00A, 0x1C, 0x0A, true, "Ctrl+keypad Enter"},
      {0xA600, 0x1C, 0, true, "Alt+keypad Enter"},
      {0xE02F, 0x35, '/', true, "keypad /"},
      {0x011B, 0x01, 0x1B, false, "Escape"},
      {0x1E61, 0x1E, 'a', false, "a"},
      {0x0231, 0x02, '1', false, "1"},
      {0x7800, 0x02, 0, false, "Alt+1"},
      {0x1000, 0x10, 0, false, "Alt+Q"},
      {0x0F00, 0x0F, 0, false, "Shift+Tab"},
      {0x00E0, 0x00, 0xE0, false, "character E0h typed on the keypad with Alt"},
  };
  for (const Case& c : cases) {
    const RawKey key = key_translation::translate(c.biosKey, 0x20);
    EXPECT_EQ(key.scan, c.scan) << c.key;
    EXPECT_EQ(key.character, c.character) << c.key;
    EXPECT_EQ(key.extended, c.extended) << c.key;
    // The state is passed through as given, not worked out from the key word: 20h comes back even
    // for the Shift, Ctrl and Alt forms.
    EXPECT_EQ(key.state, 0x20) << c.key;
  }
}

// What the translation is for: every Shift, Ctrl and Alt form of F1-F3 and of the keypad arrows
// meets its trap, and the cursor-block arrows meet theirs only with an empty keyboard state.
TEST(DosKeyTranslation, TranslatedKeysMeetTheTrapsOfTheCore) {
  // State 90h still lets 50E0h meet CursorDown, so those bits do not count as a held key, while
  // 01h, 04h and 08h each keep a cursor-block arrow from its trap.
  const struct {
    uint16_t biosKey;
    uint8_t state;
    TrapKey trap;
    bool matches;
  } cases[] = {
      {0x5400, 0x03, TrapKey::F1, true},          {0x5E00, 0x04, TrapKey::F1, true},
      {0x6900, 0x08, TrapKey::F2, true},          {0x6000, 0x04, TrapKey::F3, true},
      {0x4838, 0x20, TrapKey::KeypadUp, true},    {0x9100, 0x04, TrapKey::KeypadDown, true},
      {0x48E0, 0x00, TrapKey::CursorUp, true},    {0x48E0, 0x00, TrapKey::KeypadUp, false},
      {0x48E0, 0x01, TrapKey::CursorUp, false},   {0x8DE0, 0x04, TrapKey::CursorUp, false},
      {0xA000, 0x08, TrapKey::CursorDown, false}, {0x50E0, 0x90, TrapKey::CursorDown, true},
      {0x4800, 0x00, TrapKey::CursorUp, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keyMatchesTrap(key_translation::translate(c.biosKey, c.state), c.trap), c.matches)
        << std::hex << c.biosKey << " state " << int(c.state);
}
}  // namespace
