// Tests of the terminal key decoder: byte sequences of the common terminals against the PC key
// presses (scan code, character, E0h prefix, state byte) and mouse reports they stand for.
#include "platform/terminal/key_decoder.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
// "3B 00 N 02": scan, character, N(ot extended) or E(xtended), state; or "mouse CODE,X,Y M|m".
std::string describe(const InputEvent& e) {
  // The key form needs 11 bytes with its terminator; a mouse report grows with its numbers, and
  // snprintf cuts it off rather than overrun the array.
  char text[40];
  if (e.kind == InputEvent::Kind::Mouse)
    std::snprintf(text, sizeof text, "mouse %u,%u,%u %c", e.mouse.code, e.mouse.column, e.mouse.row,
                  e.mouse.release ? 'm' : 'M');
  else
    std::snprintf(text, sizeof text, "%02X %02X %c %02X", e.key.scan, e.key.character,
                  e.key.extended ? 'E' : 'N', e.key.state);
  return text;
}

// All bytes in one go; `quiet`: then no more bytes come (the timeout). Held presses included.
std::vector<std::string> decode(const std::string& bytes, bool quiet = false) {
  // A new decoder for each call keeps cases apart, while inside one call its state runs on from
  // sequence to sequence, which the cases with several keys rely on.
  KeyDecoder decoder;
  std::vector<std::string> out;
  InputEvent e;
  // One byte can complete two events, and both come through the same `e`, so the first must be
  // described before takeHeld overwrites it. With ESC ESC x, nothing comes out until the x, which
  // then gives Escape and Alt+x in that order.
  const auto take = [&](bool got) {
    if (got) out.push_back(describe(e));
    if (decoder.takeHeld(e)) out.push_back(describe(e));
  };
  // The unsigned type makes bytes above 7Fh arrive as 128 to 255 even where plain char is signed.
  for (unsigned char b : bytes) take(decoder.feed(b, e));
  // The decoder is told of the silence by this call, so no test has to wait for real time to pass.
  if (quiet) take(decoder.timeout(e));
  return out;
}

struct Case {
  const char* what;
  // Built from a plain literal, this ends at the first zero byte. A hex escape also takes in every
  // hex digit after it, which is why some literals below are split, as in "\xc3" "a".
  std::string bytes;
  std::vector<std::string> events;
};

// No timeout is signalled here, so a case ending in a lone ESC would show no event for it; such
// cases call decode with `quiet` instead.
void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.what;
}
}  // namespace

TEST(KeyDecoder, FunctionKeysOfEveryTerminalFamily) {
  expectCases({
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {"3B 00 N 00", "3C 00 N 00", "3D 00 N 00", "3E 00 N 00"}},
      {"VT F1-F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {"3B 00 N 00", "3C 00 N 00", "3D 00 N 00", "3E 00 N 00", "3F 00 N 00"}},
      {"F6-F10 skip code 16", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {"40 00 N 00", "41 00 N 00", "42 00 N 00", "43 00 N 00", "44 00 N 00"}},
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {"3B 00 N 00", "3C 00 N 00", "3D 00 N 00", "3E 00 N 00", "3F 00 N 00"}},
      {"kitty F1 and F3", "\x1b[P\x1b[13~", {"3B 00 N 00", "3D 00 N 00"}},
  });
}

// The xterm modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4, whereas the state byte uses
// Shift 02, Ctrl 04 and Alt 08. Parameter 8 is thus 7, all three, and gives 0E; parameter 3 is Alt
// and gives 08. The Linux and rxvt forms carry no parameter: there the code number or the final
// character tells the modifier.
TEST(KeyDecoder, ModifiedFunctionKeysKeepTheirScanCodeAndCarryTheModifiers) {
  expectCases({
      {"xterm Shift+F1", "\x1b[1;2P", {"3B 00 N 02"}},
      {"xterm Ctrl+F2", "\x1b[1;5Q", {"3C 00 N 04"}},
      {"xterm Alt+F3", "\x1b[1;3R", {"3D 00 N 08"}},
      {"xterm Ctrl+Alt+Shift+F1", "\x1b[1;8P", {"3B 00 N 0E"}},
      {"VT Alt+F3", "\x1b[13;3~", {"3D 00 N 08"}},
      {"old xterm SS3 2 P", "\x1bO2P", {"3B 00 N 02"}},
      {"short form CSI 2P", "\x1b[2P", {"3B 00 N 02"}},
      {"Linux/rxvt Shift+F1, Shift+F3, Shift+F10", "\x1b[23~\x1b[25~\x1b[34~",
       {"3B 00 N 02", "3D 00 N 02", "44 00 N 02"}},
      {"rxvt Ctrl+F1, Ctrl+Shift+F1", "\x1b[11^\x1b[23^", {"3B 00 N 04", "3B 00 N 06"}},
      {"rxvt Ctrl+Shift+F2 via @", "\x1b[12@", {"3C 00 N 06"}},
      {"xterm Shift+F10", "\x1b[21;2~", {"44 00 N 02"}},
  });
}

// Up and keypad 8 share scan code 48h, so only the E or N tells them apart. Keypad Enter is the
// opposite case: it is the extended one, beside the main Enter's N. A keypad key has a character
// only when the terminal reports the digit itself, as 57407 does with 38h.
TEST(KeyDecoder, CursorBlockKeysAreExtendedAndKeypadArrowsAreNot) {
  expectCases({
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D",
       {"48 00 E 00", "50 00 E 00", "4D 00 E 00", "4B 00 E 00"}},
      {"application cursor mode", "\x1bOA\x1bOB", {"48 00 E 00", "50 00 E 00"}},
      {"Shift+Up, Ctrl+Down", "\x1b[1;2A\x1b[1;5B", {"48 00 E 02", "50 00 E 04"}},
      {"rxvt Shift+Up, Ctrl+Down", "\x1b[a\x1bOb", {"48 00 E 02", "50 00 E 04"}},
      {"Home forms", "\x1b[H\x1bOH\x1b[1~\x1b[7~",
       {"47 00 E 00", "47 00 E 00", "47 00 E 00", "47 00 E 00"}},
      {"End forms", "\x1b[F\x1bOF\x1b[4~\x1b[8~",
       {"4F 00 E 00", "4F 00 E 00", "4F 00 E 00", "4F 00 E 00"}},
      {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       {"49 00 E 00", "51 00 E 00", "52 00 E 00", "53 00 E 00"}},
      {"rxvt Shift+Home", "\x1b[7$", {"47 00 E 02"}},
      {"application keypad 8 and 2", "\x1bOx\x1bOr", {"48 00 N 00", "50 00 N 00"}},
      {"application keypad 4 6 7 1 9 3 0 .", "\x1bOt\x1bOv\x1bOw\x1bOq\x1bOy\x1bOs\x1bOp\x1bOn",
       {"4B 00 N 00", "4D 00 N 00", "47 00 N 00", "4F 00 N 00", "49 00 N 00", "51 00 N 00",
        "52 00 N 00", "53 00 N 00"}},
      {"keypad Enter", "\x1bOM", {"1C 0D E 00"}},
      {"kitty keypad Up/Down (Num Lock off)", "\x1b[57419u\x1b[57420u", {"48 00 N 00", "50 00 N 00"}},
      {"kitty keypad 8/2 (Num Lock on)", "\x1b[57407u\x1b[57401u", {"48 38 N 00", "50 32 N 00"}},
      {"kitty Shift+keypad Up", "\x1b[57419;2u", {"48 00 N 02"}},
  });
}

// A plain "A" has state 00 because its byte does not tell of Shift; only kitty's parameter 2
// yields 02. Alt clears the character but keeps the scan code. Characters from outside ASCII have
// scan code 00: C3 A9 decodes to E9h, é, which is 82h in code page 437.
TEST(KeyDecoder, EditingKeysAndTypedCharacters) {
  expectCases({
      {"Enter as CR and as LF", "\r\n", {"1C 0D N 00", "1C 0D N 00"}},
      {"Backspace as DEL and BS", "\x7f\x08", {"0E 08 N 00", "0E 08 N 00"}},
      {"Tab, Shift+Tab", "\t\x1b[Z", {"0F 09 N 00", "0F 00 N 02"}},
      {"letters and digits", "aA1 ", {"1E 61 N 00", "1E 41 N 00", "02 31 N 00", "39 20 N 00"}},
      {"punctuation", "\\?", {"2B 5C N 00", "35 3F N 00"}},
      {"Ctrl+C is a key", "\x03", {"2E 03 N 04"}},
      {"Ctrl+Z", "\x1a", {"2C 1A N 04"}},
      {"Alt+x", "\x1bx", {"2D 00 N 08"}},
      {"Alt+Enter, Alt+Ctrl+A", "\x1b\r\x1b\x01", {"1C 00 N 08", "1E 00 N 0C"}},
      {"kitty Escape, Enter, Ctrl+C, Alt+x", "\x1b[27u\x1b[13u\x1b[99;5u\x1b[120;3u",
       {"01 1B N 00", "1C 0D N 00", "2E 03 N 04", "2D 00 N 08"}},
      {"kitty Shift+a", "\x1b[97;2u", {"1E 41 N 02"}},
      {"modifyOtherKeys Ctrl+C", "\x1b[27;5;99~", {"2E 03 N 04"}},
      {"UTF-8 to code page 437", "\xc3\xa9\xe2\x94\x80\xc2\xbd", {"00 82 N 00", "00 C4 N 00", "00 AB N 00"}},
      {"UTF-8 without a glyph is dropped", "\xe2\x82\xac" "b", {"30 62 N 00"}},
      {"broken UTF-8 gives way to the next byte", "\xc3" "a", {"1E 61 N 00"}},
  });
}

TEST(KeyDecoder, EscapeStandsAloneOnlyWhenNoMoreBytesCome) {
  // Without the timeout an ESC yields nothing, since it may be the start of a sequence.
  EXPECT_EQ(decode("\x1b"), std::vector<std::string>{});
  EXPECT_EQ(decode("\x1b", true), std::vector<std::string>{"01 1B N 00"});
  EXPECT_EQ(decode("\x1b\x1b"), std::vector<std::string>{});  // Escape twice, or Alt+ a sequence
  EXPECT_EQ(decode("\x1b\x1b", true), (std::vector<std::string>{"01 1B N 00", "01 1B N 00"}));
  // ESC ESC alone gives nothing and a timeout can deliver only two events here, so the third ESC
  // must already have released the first as an Escape.
  EXPECT_EQ(decode("\x1b\x1b\x1b", true),
            (std::vector<std::string>{"01 1B N 00", "01 1B N 00", "01 1B N 00"}));
  EXPECT_EQ(decode("\x1b[", true), std::vector<std::string>{"1A 00 N 08"});  // Alt+[
  // The capital letter adds Shift: 08 for Alt and 02 for Shift make 0A.
  EXPECT_EQ(decode("\x1bO", true), std::vector<std::string>{"18 00 N 0A"});  // Alt+Shift+O
  EXPECT_EQ(decode("\x1b\x1b[", true), (std::vector<std::string>{"01 1B N 00", "1A 00 N 08"}));
  EXPECT_EQ(decode("\x1b[1;", true), std::vector<std::string>{});  // a cut-off sequence is no key
}

// What follows the second ESC decides the role of the first: a key sequence turns it into Alt,
// added to the sequence's own modifiers (Shift 02 and Alt 08 give 0A), while an ordinary key
// leaves it an Escape of its own.
TEST(KeyDecoder, AnEscBeforeAKeySequenceIsAltWithThatKey) {
  expectCases({
      {"rxvt Alt+F1", "\x1b\x1b[11~", {"3B 00 N 08"}},
      {"rxvt Alt+Shift+F1", "\x1b\x1b[23~", {"3B 00 N 0A"}},
      {"rxvt Alt+F2 in the SS3 form", "\x1b\x1bOQ", {"3C 00 N 08"}},
      {"rxvt Alt+Up, Alt+Down", "\x1b\x1b[A\x1b\x1b[B", {"48 00 E 08", "50 00 E 08"}},
      {"rxvt Alt+keypad 2 and 8", "\x1b\x1bOr\x1b\x1bOx", {"50 00 N 08", "48 00 N 08"}},
      {"Alt+keypad Enter loses its character", "\x1b\x1bOM", {"1C 00 E 08"}},
      {"Alt+Linux console F3", "\x1b\x1b[[C", {"3D 00 N 08"}},
      {"Alt+kitty Enter", "\x1b\x1b[13u", {"1C 00 N 08"}},
      {"Escape, then Alt+x", "\x1b\x1bx", {"01 1B N 00", "2D 00 N 08"}},
      {"Escape, then Alt+Enter", "\x1b\x1b\r", {"01 1B N 00", "1C 00 N 08"}},
      {"Escape, then rxvt Alt+Up", "\x1b\x1b\x1b[A", {"01 1B N 00", "48 00 E 08"}},
      {"the prefix goes with one key only", "\x1b\x1b[A\x1b[A", {"48 00 E 08", "48 00 E 00"}},
      {"a control byte cutting the sequence short is a key of its own", "\x1b\x1b[1\r",
       {"1C 0D N 00"}},
  });
}

TEST(KeyDecoder, AUtf8CharacterSplitByATimeoutIsNotLost) {
  // Driven by hand because decode signals a timeout only after the last byte, and here it must
  // fall between the bytes of one character.
  KeyDecoder decoder;
  InputEvent e;
  EXPECT_FALSE(decoder.feed(0xE2, e));
  // A partial character does not ask for a timeout, unlike a pending ESC, and a timeout that comes
  // anyway must leave the bytes gathered so far in place.
  EXPECT_FALSE(decoder.waitsForTimeout());
  EXPECT_FALSE(decoder.timeout(e));
  EXPECT_FALSE(decoder.feed(0x94, e));
  EXPECT_FALSE(decoder.timeout(e));
  // ASSERT, since without an event `e` would hold nothing worth describing.
  ASSERT_TRUE(decoder.feed(0x80, e));
  EXPECT_EQ(describe(e), "00 C4 N 00");  // U+2500, code page 437's C4h
  EXPECT_TRUE(!decoder.feed(0x1B, e) && decoder.waitsForTimeout());  // an ESC does wait
}

// X10 reports send three raw bytes, each 32 above its value: "1" is 49 and means column 17, so
// digits there must not be read as parameters. Button code 3 is the X10 release, while SGR marks a
// release by its final m and keeps the button.
TEST(KeyDecoder, MouseReports) {
  expectCases({
      {"SGR left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {"mouse 0,10,5 M", "mouse 0,10,5 m"}},
      {"SGR right press, motion without button", "\x1b[<2;1;1M\x1b[<35;80;25M",
       {"mouse 2,1,1 M", "mouse 35,80,25 M"}},
      {"SGR large coordinates", "\x1b[<32;300;200M", {"mouse 32,300,200 M"}},
      {"X10 press and release", "\x1b[M !!\x1b[M#!\"", {"mouse 0,1,1 M", "mouse 3,1,2 m"}},
      {"X10 coordinates that look like digits", "\x1b[M 12", {"mouse 0,17,18 M"}},
  });
}

// In most cases an ordinary key follows the odd sequence, and its event shows that the decoder
// found the sequence's end: with 40 digits the "~" must still be swallowed and the "d" kept. The
// sub-parameter case is no drop: 65 after the colon is passed over and Shift+a comes out.
TEST(KeyDecoder, UnknownSequencesAreDroppedWithoutEatingTheNextKey) {
  expectCases({
      {"unknown VT code", "\x1b[99~a", {"1E 61 N 00"}},
      {"device attributes reply", "\x1b[?1;2cb", {"30 62 N 00"}},
      {"kitty flags reply", "\x1b[?1uc", {"2E 63 N 00"}},
      {"kitty alternate keys (sub-parameters)", "\x1b[97:65;2u", {"1E 41 N 02"}},
      {"a control byte cuts a sequence short", "\x1b[1\r", {"1C 0D N 00"}},
      {"garbage too long for a sequence", std::string("\x1b[") + std::string(40, '1') + "~d",
       {"20 64 N 00"}},
  });
}
