// Normalising the answers to the setup questions.
#include "config/setup_answers.h"

#include "app/runtime.h"
#include "config/settings.h"

namespace {
Text askNormalised(Runtime& rt, const char* prompt) {
  Text answer;
  rt.askLine(prompt, answer);
  return answer.upper().trimmed();
}
}  // namespace

Text askFirstCharacter(Runtime& rt, const char* prompt) { return askNormalised(rt, prompt).slice(0, 1); }

Text askDirectory(Runtime& rt, const char* prompt) {
  Text directory = askNormalised(rt, prompt);
  if (directory.last() != '\\') directory.append('\\');
  return directory;
}

Text restartTypeFor(const Text& firstCharacter, const Text& otherwise) {
  if (firstCharacter == "W") return kWarmBoot;
  if (firstCharacter == "C") return kColdBoot;
  return otherwise;
}
