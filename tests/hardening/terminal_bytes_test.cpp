// The terminal key decoder on long inputs: no character is lost however much came before it.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const std::string kEAcute = "\xC3\xA9";  // UTF-8 for code page 437's 82h

TEST(TerminalBytes, AnAccentedCharacterArrivesWhateverCameBefore) {
  struct Case {
    const char* name;
    std::string before;
    bool pause;  // a timeout after `before`
  };
  std::string accents;
  for (int i = 0; i < 40; ++i) accents += kEAcute;
  const Case cases[] = {
      {"forty accented characters", accents, false},
      {"an over-long sequence", "\x1B[" + std::string(40, '1'), true},
      {"an over-long sequence ended by a key", "\x1B[" + std::string(40, '1') + "x", false},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    InputEvent e;
    for (unsigned char b : c.before) decoder.feed(b, e);
    if (c.pause) decoder.timeout(e);
    EXPECT_FALSE(decoder.feed(0xC3, e)) << c.name;
    if (!decoder.feed(0xA9, e)) {
      ADD_FAILURE() << c.name << ": the character was lost";
      continue;
    }
    EXPECT_EQ(e.kind, InputEvent::Kind::Key) << c.name;
    EXPECT_EQ(e.key.character, 0x82) << c.name;
  }
}
}  // namespace
