/*
 * Runs typed lines through parseAnswer and checks verdict and answer, first into a separate Text,
 * then with source and target the same object.
 */
#include "runtime/line_answer.h"

#include <gtest/gtest.h>

namespace {
struct Case {
  const char* typed;
  bool accepted;
  const char* answer;
};

TEST(LineAnswer, TypedLinesGiveTheirAnswerOrMustBeTypedAgain) {
  // Outside quotes a comma refuses the line. Quotes are taken off only where one is the first
  // nonblank character, so say "hi" keeps its own.
  const Case cases[] = {
      {"  c:\\boot  ", true, "c:\\boot"},
      {"", true, ""},
      {"   ", true, ""},
      {"C:\\A,B", false, ""},
      {",", false, ""},
      {"\"C:\\A,B\"", true, "C:\\A,B"},
      {"  \" quoted keeps blanks \"  ", true, " quoted keeps blanks "},
      {"\"closed\" trailing", false, ""},
      {"\"closed\",more", false, ""},
      {"\"unclosed, runs to the end", true, "unclosed, runs to the end"},
      {"say \"hi\"", true, "say \"hi\""},
  };
  for (const Case& c : cases) {
    Text answer("stale");
    EXPECT_EQ(parseAnswer(Text(c.typed), answer), c.accepted) << c.typed;
    if (c.accepted) EXPECT_STREQ(answer.c_str(), c.answer) << c.typed;
    // The same taken in place, as the line input does.
    Text line(c.typed);
    EXPECT_EQ(parseAnswer(line, line), c.accepted) << c.typed;
    if (c.accepted) EXPECT_STREQ(line.c_str(), c.answer) << c.typed;
  }
}
}  // namespace
