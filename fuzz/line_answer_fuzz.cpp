// Fuzz target: the answer rules of the line input, on their own and behind the typing of keys,
// and the setup questions over them: every answer they take is stored in all six settings,
// written and read back, and must come back the same.
// Input: the bytes typed, one key each (0Dh Enter, 08h Backspace).
#include "config/settings.h"
#include "config/setup_answers.h"
#include "fuzz/fuzz_pc.h"
#include "runtime/line_answer.h"

namespace {
bool holds(const Text& t, char c) {
  for (unsigned i = 0; i < t.length(); ++i)
    if (t[i] == c) return true;
  return false;
}

bool isPartOf(const Text& part, const Text& whole) {
  return part.empty() || whole.find(part) != 0;
}

void checkRules(const Text& typed) {
  Text answer;
  const bool taken = parseAnswer(typed, answer);
  if (!holds(typed, ',') && !holds(typed, '"')) {
    require(taken && answer == typed.trimmed(), "a plain line gives itself trimmed");
    return;
  }
  if (!taken) return;
  require(isPartOf(answer, typed), "an answer is a piece of the line typed");
  const Text start = typed.trimmed();
  if (start[0] == '"') {
    require(!holds(answer, '"'), "a quoted answer ends at its closing quote");
  } else {
    require(!holds(answer, ','), "an unquoted answer holds no comma");
    require(answer == answer.trimmed(), "an unquoted answer is trimmed");
  }
}

// The line that the keys from `from` on make, as typed and edited; false when no Enter ends it.
bool typedLine(const std::string& keys, size_t& from, Text& line) {
  line.clear();
  while (from < keys.size()) {
    const unsigned char c = static_cast<unsigned char>(keys[from++]);
    if (c == '\r') return true;
    if (c == '\b') {
      if (!line.empty()) line.truncate(line.length() - 1);
    } else if (c >= ' ') {
      line.append(static_cast<char>(c));
    }
  }
  return false;
}

Text asked;
bool answered;
void ask(Program& p) {
  p.rt.askLine("Q", asked);
  answered = true;
}

// What a setup question makes of an answer taken by the line input.
Text shaped(const Text& answer, bool directory) {
  Text value = answer.upper().trimmed();
  if (!directory) return value.slice(0, 1);
  if (value.last() != '\\') value.append('\\');
  return value;
}

bool directoryQuestion;
Status roundTrip;
Settings readBack;
void askSetting(Program& p) {
  if (directoryQuestion)
    askDirectory(p.rt, "Q", asked);
  else
    askFirstCharacter(p.rt, "Q", asked);
  answered = true;
  Settings& s = p.settings;
  for (Text* field : {&s.bootDrive, &s.homeDir, &s.restartType, &s.stackerInstalled,
                      &s.bootDriveStacked, &s.stackerDir})
    *field = asked;
  roundTrip = p.rt.attempt([&] {
    writeSettings(p.rt, p.settings);
    readSettings(p.rt, p.settings);
  });
  readBack = s;
}

// Types `keys` one at each wait into the program's step `body`.
void typeInto(const std::string& keys, Action body) {
  FuzzPc pc;
  size_t next = 0;
  pc.console.setIdleHandler([&](Wait) {
    if (next == keys.size()) return false;
    RawKey key;
    key.character = static_cast<uint8_t>(keys[next++]);
    pc.console.press(key);
    return true;
  });
  answered = false;
  pc.run(body);
  require(pc.console.cursorRow() >= 1 && pc.console.cursorRow() <= Console::kRows &&
              pc.console.cursorColumn() >= 1 && pc.console.cursorColumn() <= Console::kColumns + 1,
          "the cursor stays on the screen");
}

// The setup question over the typed lines: the first answer the settings file can hold is taken.
void checkSetupQuestion(const std::string& keys, bool directory) {
  Text expected, line, answer;
  bool expectAnswer = false;
  for (size_t from = 0; !expectAnswer && typedLine(keys, from, line);)
    if (parseAnswer(line, answer)) {
      expected = shaped(answer, directory);
      expectAnswer = settingsFileHolds(expected);
    }
  directoryQuestion = directory;
  typeInto(keys, askSetting);
  require(answered == expectAnswer, "a setup question takes the first answer the file can hold");
  if (!answered) return;
  require(asked == expected, "a setup answer is the one the rules give");
  require(roundTrip.ok(), "a settings file written from setup answers reads back");
  const Settings& s = readBack;
  for (const Text* field : {&s.bootDrive, &s.homeDir, &s.restartType, &s.stackerInstalled,
                            &s.bootDriveStacked, &s.stackerDir})
    require(*field == expected, "every setup answer reads back from the settings file as stored");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string keys = bytesOf(data, size);
  Text whole;
  whole.append(keys.data(), static_cast<unsigned>(keys.size()));
  checkRules(whole);

  // The first typed line that the rules take is the answer; a refused one is typed again.
  Text expected, line;
  bool expectAnswer = false;
  for (size_t from = 0; !expectAnswer && typedLine(keys, from, line);)
    expectAnswer = parseAnswer(line, expected);

  // One key at each wait, as a typist gives them: the keyboard buffer never overflows.
  typeInto(keys, ask);
  require(answered == expectAnswer, "the input ends at the first line the rules take");
  if (answered) require(asked == expected, "the answer is the one the rules give");

  checkSetupQuestion(keys, false);
  checkSetupQuestion(keys, true);
  return 0;
}
