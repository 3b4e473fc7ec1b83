// Tests of the terminal input: the Escape timeout, clicks that arrive in one read, the button
// word and the mickeys of vertical motion.
#include "platform/terminal/terminal_input.h"

#include <string>

#include <gtest/gtest.h>

namespace {
void feed(TerminalInput& input, const std::string& bytes, uint32_t nowMs) {
  input.takeBytes(bytes.data(), bytes.size(), nowMs);
}

std::string sgrMouse(int code, int column, int row, bool release) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" + std::to_string(row) +
         (release ? "m" : "M");
}
}  // namespace

TEST(TerminalInput, LoneEscapeWaitsForTheDelayButASequenceDoesNot) {
  TerminalInput input(50);
  RawKey key;
  feed(input, "\x1b", 1000);
  EXPECT_FALSE(input.nextKey(key, 1000));
  EXPECT_EQ(input.msUntilDue(1020), 30);
  input.checkTimeout(1049);
  EXPECT_FALSE(input.nextKey(key, 1049));
  // The rest of a sequence within the delay makes one key, and no Escape.
  feed(input, "[B", 1040);
  ASSERT_TRUE(input.nextKey(key, 1060));
  EXPECT_EQ(key.scan, 0x50);
  EXPECT_TRUE(key.extended);
  EXPECT_EQ(input.msUntilDue(1060), -1);  // nothing for time alone to change
  input.checkTimeout(2000);
  EXPECT_FALSE(input.nextKey(key, 2000));

  feed(input, "\x1b", 3000);
  EXPECT_FALSE(input.nextKey(key, 3000));
  EXPECT_EQ(input.msUntilDue(3050), 0);
  input.checkTimeout(3050);
  ASSERT_TRUE(input.nextKey(key, 3050));
  EXPECT_EQ(key.scan, 0x01);
  EXPECT_EQ(key.character, 0x1B);
  EXPECT_EQ(input.msUntilDue(3100), -1);
}

TEST(TerminalInput, EscapeTwiceGivesTwoEscapesAfterTheDelay) {
  TerminalInput input;
  RawKey key;
  feed(input, "\x1b\x1b", 0);
  EXPECT_FALSE(input.nextKey(key, 0));
  EXPECT_EQ(input.msUntilDue(0), static_cast<int>(TerminalInput::kDefaultEscapeDelayMs));
  input.checkTimeout(TerminalInput::kDefaultEscapeDelayMs);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(input.nextKey(key, TerminalInput::kDefaultEscapeDelayMs)) << i;
    EXPECT_EQ(key.character, 0x1B);
  }
  EXPECT_FALSE(input.nextKey(key, TerminalInput::kDefaultEscapeDelayMs));
}

TEST(TerminalInput, TheEscapeDelayIsReadFromEscdelayAsNcursesReadsIt) {
  const uint32_t byDefault = TerminalInput::kDefaultEscapeDelayMs;
  const struct {
    const char* setting;
    uint32_t delay;
  } cases[] = {{nullptr, byDefault}, {"", byDefault},   {"25", 25},          {"0", 0},
               {"1000", 1000},       {"0x64", 100},     {"010", 8},          {"-5", byDefault},
               {"12ms", byDefault},  {"abc", byDefault}, {"99999999999", byDefault}};
  for (const auto& c : cases)
    EXPECT_EQ(TerminalInput::escapeDelayFrom(c.setting), c.delay) << (c.setting ? c.setting : "unset");
}

TEST(TerminalInput, AUtf8CharacterSplitAcrossTheDelayArrivesWhole) {
  TerminalInput input;
  RawKey key;
  feed(input, "\xc3", 0);
  EXPECT_FALSE(input.nextKey(key, 0));
  EXPECT_EQ(input.msUntilDue(0), -1);  // its other byte is on its way: nothing to wait out
  input.checkTimeout(5000);
  EXPECT_FALSE(input.nextKey(key, 5000));
  feed(input, "\xa9", 5000);
  ASSERT_TRUE(input.nextKey(key, 5000));
  EXPECT_EQ(key.character, 0x82);  // e acute in code page 437
}

TEST(TerminalInput, AClickInOneReadShowsTheButtonDownOnce) {
  TerminalInput input;
  RawKey key;
  feed(input, sgrMouse(0, 10, 5, false) + sgrMouse(0, 10, 5, true) + "x", 0);
  EXPECT_FALSE(input.nextKey(key, 0));  // the release waits for the program to look
  EXPECT_EQ(input.buttons(), 1);
  ASSERT_TRUE(input.nextKey(key, 1));
  EXPECT_EQ(key.character, 'x');
  EXPECT_EQ(input.buttons(), 0);
}

TEST(TerminalInput, AClickNobodyLooksAtDoesNotHoldUpTheKeysForLong) {
  TerminalInput input;
  RawKey key;
  feed(input, sgrMouse(2, 10, 5, false) + sgrMouse(2, 10, 5, true) + "y", 0);
  EXPECT_FALSE(input.nextKey(key, 50));
  EXPECT_EQ(input.msUntilDue(50), static_cast<int>(TerminalInput::kClickHoldMs - 50));
  ASSERT_TRUE(input.nextKey(key, TerminalInput::kClickHoldMs));
  EXPECT_EQ(key.character, 'y');
  EXPECT_EQ(input.buttons(), 0);
}

TEST(TerminalInput, ButtonWordFollowsPressesAndReleases) {
  TerminalInput input;
  RawKey key;
  const struct {
    std::string report;
    uint16_t buttons;
  } steps[] = {
      {sgrMouse(0, 1, 1, false), 1},   // left
      {sgrMouse(2, 1, 1, false), 3},   // and right
      {sgrMouse(32, 1, 2, false), 3},  // a drag keeps both down
      {sgrMouse(0, 1, 2, true), 2},    // left let go
      {sgrMouse(1, 1, 2, false), 6},   // middle as well
      {sgrMouse(64, 1, 2, false), 6},  // the wheel is no button
      {sgrMouse(35, 1, 2, false), 0},  // motion reported without a button: none is down
      {"\x1b[M !!", 1},                // an X10 press
      {"\x1b[M#!!", 0},                // and its release
  };
  for (const auto& s : steps) {
    feed(input, s.report, 0);
    input.nextKey(key, 0);
    EXPECT_EQ(input.buttons(), s.buttons) << s.report.substr(1);
  }
}

TEST(TerminalInput, VerticalMotionCountsSixteenMickeysPerRowAndThePointersRowIsKnown) {
  TerminalInput input;
  RawKey key;
  EXPECT_EQ(input.pointerRow(), 0);  // no report yet: no position known
  feed(input, sgrMouse(35, 40, 10, false), 0);  // the first report: onto row 10 from row 0
  input.nextKey(key, 0);
  EXPECT_EQ(input.takeMotion(), 10 * TerminalInput::kMickeysPerRow);
  EXPECT_EQ(input.pointerRow(), 10);
  feed(input, sgrMouse(35, 41, 12, false) + sgrMouse(35, 1, 13, false), 0);
  input.nextKey(key, 0);
  EXPECT_EQ(input.takeMotion(), 3 * TerminalInput::kMickeysPerRow);
  EXPECT_EQ(input.pointerRow(), 13);
  feed(input, sgrMouse(35, 70, 13, false), 0);  // along the row: no vertical motion
  input.nextKey(key, 0);
  EXPECT_EQ(input.takeMotion(), 0);  // counted since the last call
  feed(input, sgrMouse(35, 1, 8, false), 0);
  input.nextKey(key, 0);
  input.resetMotion();
  EXPECT_EQ(input.takeMotion(), 0);
  feed(input, sgrMouse(35, 1, 6, false), 0);
  input.nextKey(key, 0);
  EXPECT_EQ(input.takeMotion(), -2 * TerminalInput::kMickeysPerRow);
}

TEST(TerminalInput, ABlockedMouseShowsNothingAndAButtonHeldAcrossTheBlockCountsOnlyAfterRelease) {
  TerminalInput input;
  RawKey key;
  feed(input, sgrMouse(35, 1, 5, false), 0);
  input.nextKey(key, 0);
  input.blockMouse(true);
  feed(input, sgrMouse(0, 1, 5, false) + sgrMouse(32, 1, 9, false), 10);  // press, drag down
  EXPECT_FALSE(input.nextKey(key, 10));  // no hold while blocked: nobody is looking
  EXPECT_EQ(input.buttons(), 0);
  EXPECT_EQ(input.takeMotion(), 0);
  EXPECT_EQ(input.pointerRow(), 0);
  input.blockMouse(false);
  EXPECT_EQ(input.takeMotion(), 0);  // the motion while blocked is gone
  EXPECT_EQ(input.buttons(), 0);     // still held from before: not a press the program saw
  feed(input, sgrMouse(32, 1, 10, false), 20);
  input.nextKey(key, 20);
  EXPECT_EQ(input.buttons(), 0);
  EXPECT_EQ(input.takeMotion(), TerminalInput::kMickeysPerRow);
  feed(input, sgrMouse(0, 1, 10, true) + sgrMouse(0, 1, 10, false), 30);  // let go, press again
  input.nextKey(key, 30);
  EXPECT_EQ(input.buttons(), 1);
}
