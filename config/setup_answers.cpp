// Normalising the answers to the setup questions.
#include "config/setup_answers.h"

#include "config/settings.h"
#include "runtime/line_answer.h"
#include "runtime/runtime.h"

namespace {
// The shape of the value, and for a directory whether Escape may end the input.
enum class Shape : uint8_t { FirstCharacter, Directory, DirectoryOrEscape };

// `answer` trimmed and upper-cased, then cut to its first character or, for a directory, ended
// with "\", into `value`; false, `value` left as it was, when the settings file could not hold
// it. A function of its own, so that the text it shapes is not on the stack while the question
// is asked: the question serves the pending trap keys first, whose actions run on top.
__attribute__((noinline)) bool takeShaped(const Text& answer, bool directory, Text& value) {
  Text shaped = answer.trimmed();
  shaped.makeUpper();
  if (!directory) shaped.truncate(1);
  if (directory) endWithBackslash(shaped);
  if (!settingsFileHolds(shaped)) return false;
  value = shaped;
  return true;
}

// The normalised answer in its shape. It is asked again, as the line input does for its own bad
// answers, until the settings file can hold it: a quoted comma would shift every later value.
// False when Escape ended the input (only for DirectoryOrEscape).
bool askNormalised(Runtime& rt, const char* prompt, Shape shape, Text& value) {
  for (;;) {
    Text answer;
    if (shape == Shape::DirectoryOrEscape) {
      if (!rt.askLineOrEscape(prompt, answer)) return false;
    } else {
      rt.askLine(prompt, answer);
    }
    if (takeShaped(answer, shape != Shape::FirstCharacter, value)) return true;
    rt.writeText(kRedoFromStart, true);
  }
}
}  // namespace

void askFirstCharacter(Runtime& rt, const char* prompt, Text& value) {
  askNormalised(rt, prompt, Shape::FirstCharacter, value);
}

void askDirectory(Runtime& rt, const char* prompt, Text& value) {
  askNormalised(rt, prompt, Shape::Directory, value);
}

bool askDirectoryOrEscape(Runtime& rt, const char* prompt, Text& directory) {
  return askNormalised(rt, prompt, Shape::DirectoryOrEscape, directory);
}

void endWithBackslash(Text& directory) {
  if (directory.last() != '\\') directory.append('\\');
}

bool saysYes(const Text& answer) { return answer == kYes; }

bool saysNo(const Text& answer) { return answer == kNo; }

const char* restartTypeFor(const Text& firstCharacter) {
  const char letter = firstCharacter.length() == 1 ? firstCharacter[0] : 0;
  return letter == 'W' ? kWarmBoot : letter == 'C' ? kColdBoot : nullptr;
}
