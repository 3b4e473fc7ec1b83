// The fixed-capacity text: comparisons are exact, a 00h byte included.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {
Text withZero(const char* before, const char* after) {
  Text t(before);
  t.append('\0');
  t.append(after);
  return t;
}

TEST(Text, A00hByteIsACharacterThatMatchesNothing) {
  // The literal's storage goes on with 00h bytes: a comparison that ran past its end would
  // take them for the text's own.
  const char yesAndZeros[] = {'Y', 0, 0, 0};
  EXPECT_FALSE(withZero("Y", "") == yesAndZeros);
  EXPECT_TRUE(withZero("Y", "") != yesAndZeros);
  EXPECT_FALSE(withZero("Cold Boot", "") == "Cold Boot");
  EXPECT_FALSE(Text("Y") == "");
  EXPECT_FALSE(Text("") == "Y");
  EXPECT_TRUE(Text("Y") == yesAndZeros);

  EXPECT_TRUE(withZero("A", "B") == withZero("A", "B"));
  EXPECT_FALSE(withZero("A", "B") == withZero("A", "C"));
  EXPECT_FALSE(withZero("A", "") == Text("A"));
  EXPECT_FALSE(Text("A") == withZero("A", ""));
  EXPECT_TRUE(withZero("A", "").contains('\0'));
  EXPECT_FALSE(Text("A").contains('\0'));
}

TEST(Text, MakeUpperChangesOnlyTheLettersAToZInPlace) {
  const char* const kMixed = " c:\\boot\\w{z}`\x84\xE4 ";
  const char* const kUpper = " C:\\BOOT\\W{Z}`\x84\xE4 ";
  Text t(kMixed);
  EXPECT_TRUE(t.upper() == kUpper);
  EXPECT_TRUE(t == kMixed);
  t.makeUpper();
  EXPECT_TRUE(t == kUpper);
}

// Every byte: only A-Z and a-z are letters, only a-z change case; the upper half of the code
// page (accented letters, frame characters) is neither.
TEST(Text, AsciiLettersAreTheOnlyLetters) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(isAsciiLetter(c), upper || lower) << b;
    EXPECT_EQ(asciiUpper(c), lower ? static_cast<char>(b - 32) : c) << b;
  }
}
}  // namespace
