// The setup editor: a framed form of the six settings. Each option changes its setting in memory
// at once; option 7 writes the settings file, Escape leaves without writing.
#include "setup/setup_editor.h"

#include "config/setup_answers.h"
#include "program/program.h"
#include "runtime/frame.h"
#include "runtime/text_wrap.h"

namespace {
constexpr unsigned kInnerWidth = Console::kColumns - 2;  // between the frame's two sides
constexpr int kFormColumn = 5;
constexpr int kInstructionRow = 17;
constexpr int kNoticeRow = 18;
constexpr unsigned kNoticeWidth = 74;  // columns 5 to 78, inside the frame
constexpr const char* kAskStackerInstalled = "Do You Have Stacker Installed (Y or N)";
// The notices, each written as one row.
constexpr const char* kOptionFourFirst = "Change Option 4 first!";
constexpr const char* kNotSaved = "Not saved: the previous settings were kept.";
static_assert(__builtin_strlen(kOptionFourFirst) <= kNoticeWidth &&
                  __builtin_strlen(kNotSaved) <= kNoticeWidth,
              "a notice fits in its row");

constexpr char kBlankedEdge[] = {' ', ' ', frame::kVertical};  // a row blanked up to the right side

// The form's texts, each with the setting shown after it (none: the row ends with the text).
// Packed: the row and the column would otherwise take four bytes in each line.
constexpr struct __attribute__((packed)) {
  uint8_t row, column;
  const char* text;
  Text Settings::*value;
} kForm[] = {
    {3, 29, "SysSWAP! Configuration", nullptr},
    {8, kFormColumn, "1. Boot Drive Is: ", &Settings::bootDrive},
    {9, kFormColumn, "2. SysSWAP! subdirectory is: ", &Settings::homeDir},
    {10, kFormColumn, "3. Default Boot Type Is: ", &Settings::restartType},
    {11, kFormColumn, "4. Stacker Installed? ", &Settings::stackerInstalled},
    {12, kFormColumn, "5. Stacking Boot Drive? ", &Settings::bootDriveStacked},
    {13, kFormColumn, "6. Stacker Path Is: ", &Settings::stackerDir},
    {14, kFormColumn, "7. Save Changes and Exit Configuration", nullptr},
    {kInstructionRow, kFormColumn, "Enter Option number to Change or Press Escape to Exit without Change.",
     nullptr},
};

// `edge[0]`, `width` times `edge[1]`, `edge[2]`, from the given cell.
void writeEdge(Runtime& rt, int row, int column, const char* edge, unsigned width) {
  rt.placeCursor(row, column);
  frame::writeRow(rt, edge, width);
}

void drawScreen(Program& p) {
  Runtime& rt = p.rt;
  rt.setColours(7, 1);
  rt.clearScreen();
  for (int row = 1; row <= Console::kRows; ++row)
    writeEdge(rt, row, 1, frame::rowEdge(row, 1, Console::kRows), kInnerWidth);
  for (const auto& line : kForm) {
    rt.placeCursor(line.row, line.column);
    // Values as they stand: a long one runs on into the next row.
    rt.writeText(line.text, line.value == nullptr);
    if (line.value) rt.writeText(p.settings.*line.value, true);
  }
}

// Blanks the instruction line and puts back the frame's right edge.
void blankInstructionLine(Runtime& rt) {
  writeEdge(rt, kInstructionRow, kFormColumn, kBlankedEdge, kInnerWidth - (kFormColumn - 1));
}

// A beep and a notice under the instruction line (`detail` from the next row, wrapped inside the
// frame) for three seconds (a key cuts it short and is then the next key read). `text` is one
// of the notices above.
void notice(Runtime& rt, const char* text, const Text& detail = Text()) {
  rt.beep();
  rt.placeCursor(kNoticeRow, kFormColumn);
  rt.writeText(text, true);
  int row = kNoticeRow + 1;
  for (unsigned from = 0; from < detail.length(); ++row) {
    rt.placeCursor(row, kFormColumn);
    rt.writeText(nextWrappedRow(detail, from, kNoticeWidth), true);
  }
  rt.pause(3);
}

// A one-character question from column 5 of `row`.
void askAt(Runtime& rt, int row, const char* prompt, Text& answer) {
  rt.placeCursor(row, kFormColumn);
  askFirstCharacter(rt, prompt, answer);
}

// The Stacker directory question: written as a line, answered on the next with an empty prompt.
void askStackerDir(Program& p, int row) {
  Runtime& rt = p.rt;
  rt.placeCursor(row, kFormColumn);
  rt.writeText(kAskStackerDir, true);
  rt.placeCursor(row + 1, 4);
  askDirectory(rt, "", p.settings.stackerDir);
}

// The stacked-drive question at `row`: a Y goes on to the Stacker directory below it. Option 4
// keeps any answer here; option 5 keeps only Y or N. `answer` is room for the answer.
void askBootDriveStacked(Program& p, int row, bool anyAnswer, Text& answer) {
  Settings& s = p.settings;
  askAt(p.rt, row, kAskBootDriveStacked, answer);
  const bool yes = saysYes(answer);
  if (anyAnswer || yes || saysNo(answer)) s.bootDriveStacked = answer;
  if (yes) askStackerDir(p, row + 1);
}

void changeStackerInstalled(Program& p, Text& answer) {
  Settings& s = p.settings;
  askAt(p.rt, kInstructionRow, kAskStackerInstalled, answer);
  const bool yes = saysYes(answer);
  if (!yes && !saysNo(answer)) return;  // any other answer changes nothing
  s.stackerInstalled = answer;
  if (yes) return askBootDriveStacked(p, kNoticeRow, true, answer);
  s.bootDriveStacked = answer;
  s.stackerDir.assign(kStackerNotPresent);
}

// Options 1 to 6; afterwards the screen is drawn anew.
void changeOption(Program& p, char option) {
  Runtime& rt = p.rt;
  Settings& s = p.settings;
  if ((option == '5' || option == '6') && saysNo(s.stackerInstalled)) {
    notice(rt, kOptionFourFirst);
    return;
  }
  Text answer;  // one room for whichever question the option asks
  switch (option) {
    case '1': askAt(rt, kInstructionRow, kAskBootDrive, s.bootDrive); break;
    case '2':
      // Only the stored value changes; the current directory stays the one start-up made.
      rt.placeCursor(kInstructionRow, kFormColumn);
      askDirectory(rt, kAskHomeDir, s.homeDir);
      break;
    case '3':
      askAt(rt, kInstructionRow, kAskRestartType, answer);
      if (const char* restartType = restartTypeFor(answer)) s.restartType.assign(restartType);
      break;
    case '4': changeStackerInstalled(p, answer); break;
    case '5': askBootDriveStacked(p, kInstructionRow, false, answer); break;
    default: askStackerDir(p, kInstructionRow); break;
  }
}

// Writes the settings file into `homeDir` as it is now; a file that cannot be written is
// reported (the save left the previous one whole) and the editor goes on.
bool save(Program& p) {
  Text why;
  if (saveSettings(p.rt, p.settings, why)) return true;
  notice(p.rt, kNotSaved, why);
  return false;
}
}  // namespace

void runSetupEditor(Program& p) {
  Runtime& rt = p.rt;
  for (;;) {
    drawScreen(p);
    KeyValue key;
    bool redraw = false;
    while (!redraw) {
      rt.waitForKey(key);
      blankInstructionLine(rt);
      const char option = key.length() == 1 ? key[0] : 0;
      if (option >= '1' && option <= '6') {
        changeOption(p, option);
        redraw = true;
      } else if (option == '7') {
        if (save(p)) return;
        redraw = true;
      } else if (option == kEscapeKey) {
        rt.closeFile(kFirstChannel);
        return;
      }
      // Any other key: read the next one, the instruction line stays blank.
    }
  }
}
