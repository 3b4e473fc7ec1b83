// Tests of the splitter of SYSSWAP_RESTART_COMMAND: the words a POSIX shell would make of a
// simple command, without expansions.
#include "platform/terminal/command_words.h"

#include <gtest/gtest.h>

TEST(CommandWords, SplitsAsTheShellDoesWithoutExpanding) {
  const struct {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"boot-pc", {"boot-pc"}},
      {"  qemu -hda  dos.img\t-m 4 ", {"qemu", "-hda", "dos.img", "-m", "4"}},
      {"sh -c 'echo a b'", {"sh", "-c", "echo a b"}},
      {"sh -c \"echo 'a' b\"", {"sh", "-c", "echo 'a' b"}},
      {"'/opt/my emulator/run' x", {"/opt/my emulator/run", "x"}},
      {"a\\ b c", {"a b", "c"}},
      {"a'b'\"c\"d", {"abcd"}},  // quoted parts join the word around them
      {"'' x \"\"", {"", "x", ""}},
      {"\"\\\"\\\\\\$\\`\\a\"", {"\"\\$`\\a"}},  // in "": \ before " \ $ ` only
      {"'\\n'", {"\\n"}},                         // in '': nothing is special
      {"$HOME/run *.img >log", {"$HOME/run", "*.img", ">log"}},  // no expansion, no redirection
      {"one\\\ntwo", {"onetwo"}},  // backslash-newline joins
  };
  for (const auto& c : cases) {
    std::vector<std::string> words{"left over"};
    std::string error;
    EXPECT_TRUE(splitCommandWords(c.text, words, error)) << c.text << ": " << error;
    EXPECT_EQ(words, c.words) << c.text;
  }
}

TEST(CommandWords, RefusesWhatTheShellWouldNotFinish) {
  for (const char* text : {"sh -c 'echo a b", "say \"hello", "trailing\\", "'a'\"b"}) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(splitCommandWords(text, words, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}
