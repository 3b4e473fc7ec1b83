// Normalising the answers to the setup questions.
#include "config/setup_answers.h"

#include "app/line_answer.h"
#include "app/runtime.h"
#include "config/settings.h"

namespace {
enum class Shape : uint8_t { FirstCharacter, Directory };

// The normalised answer in its shape. It is asked again, as the line input does for its own bad
// answers, until the settings file can hold it: a quoted comma would shift every later value.
Text askNormalised(Runtime& rt, const char* prompt, Shape shape) {
  for (;;) {
    Text answer;
    rt.askLine(prompt, answer);
    Text value = answer.upper().trimmed();
    if (shape == Shape::FirstCharacter) value = value.slice(0, 1);
    if (shape == Shape::Directory && value.last() != '\\') value.append('\\');
    if (settingsFileHolds(value)) return value;
    rt.writeText(kRedoFromStart, true);
  }
}
}  // namespace

Text askFirstCharacter(Runtime& rt, const char* prompt) {
  return askNormalised(rt, prompt, Shape::FirstCharacter);
}

Text askDirectory(Runtime& rt, const char* prompt) { return askNormalised(rt, prompt, Shape::Directory); }

Text restartTypeFor(const Text& firstCharacter, const Text& otherwise) {
  if (firstCharacter == "W") return kWarmBoot;
  if (firstCharacter == "C") return kColdBoot;
  return otherwise;
}
