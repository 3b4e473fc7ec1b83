// The setup editor: a framed form of the six settings. Each option changes its setting in memory
// at once; option 7 writes the settings file, Escape leaves without writing.
#include "setup/setup_editor.h"

#include "config/program.h"
#include "config/setup_answers.h"
#include "runtime/frame.h"
#include "runtime/text_wrap.h"

namespace {
constexpr int kScreenWidth = 80;
constexpr int kInstructionRow = 17;
constexpr int kNoticeRow = 18;
constexpr unsigned kNoticeWidth = 74;  // columns 5 to 78, inside the frame
constexpr int kSettingsChannel = 1;
constexpr char kEscape = 27;
constexpr const char* kAskStackerInstalled = "Do You Have Stacker Installed (Y or N)";

// One row of the frame across the whole screen.
Text frameRow(char left, char inner, char right) { return frame::line(left, inner, kScreenWidth - 2, right); }

void drawScreen(Program& p) {
  Runtime& rt = p.rt;
  const Settings& s = p.settings;
  rt.setColours(7, 1);
  rt.clearScreen();
  rt.placeCursor(1, 1);
  rt.writeText(frameRow(frame::kTopLeft, frame::kHorizontal, frame::kTopRight), false);
  const Text side = frameRow(frame::kVertical, ' ', frame::kVertical);
  for (int row = 2; row <= 24; ++row) {
    rt.placeCursor(row, 1);
    rt.writeText(side, false);
  }
  rt.placeCursor(25, 1);
  rt.writeText(frameRow(frame::kBottomLeft, frame::kHorizontal, frame::kBottomRight), false);
  rt.placeCursor(3, 29);
  rt.writeText("SysSWAP! Configuration", true);
  const struct {
    const char* label;
    const Text* value;
  } options[] = {
      {"1. Boot Drive Is: ", &s.bootDrive},
      {"2. SysSWAP! subdirectory is: ", &s.homeDir},
      {"3. Default Boot Type Is: ", &s.restartType},
      {"4. Stacker Installed? ", &s.stackerInstalled},
      {"5. Stacking Boot Drive? ", &s.bootDriveStacked},
      {"6. Stacker Path Is: ", &s.stackerDir},
      {"7. Save Changes and Exit Configuration", nullptr},
  };
  int row = 8;
  for (const auto& option : options) {
    rt.placeCursor(row++, 5);
    // Values as they stand: a long one runs on into the next row.
    rt.writeText(option.label, option.value == nullptr);
    if (option.value) rt.writeText(*option.value, true);
  }
  rt.placeCursor(kInstructionRow, 5);
  rt.writeText("Enter Option number to Change or Press Escape to Exit without Change.", true);
}

// Blanks the instruction line and puts back the frame's right edge.
void blankInstructionLine(Runtime& rt) {
  rt.placeCursor(kInstructionRow, 5);
  Text blanks;
  for (int column = 5; column < kScreenWidth; ++column) blanks.append(' ');
  blanks.append(frame::kVertical);
  rt.writeText(blanks, false);
}

void readKey(Runtime& rt, KeyValue& key) {
  for (;;) {
    rt.readKeyNoWait(key);
    if (!key.empty()) return;
    rt.idle();
  }
}

// `text` from `row` on, wrapped inside the frame; the row after it.
int writeInFrame(Runtime& rt, int row, const Text& text) {
  for (unsigned from = 0; from < text.length(); ++row) {
    rt.placeCursor(row, 5);
    rt.writeText(nextWrappedRow(text, from, kNoticeWidth), true);
  }
  return row;
}

// A beep and a notice under the instruction line (`detail` from the next row) for three
// seconds (a key cuts it short and is then the next key read).
void notice(Runtime& rt, const Text& text, const Text& detail = Text()) {
  rt.beep();
  writeInFrame(rt, writeInFrame(rt, kNoticeRow, text), detail);
  rt.pause(3);
}

// The Stacker directory question: written as a line, answered on the next with an empty prompt.
void askStackerDir(Program& p, int row) {
  Runtime& rt = p.rt;
  rt.placeCursor(row, 5);
  rt.writeText(kAskStackerDir, true);
  rt.placeCursor(row + 1, 4);
  p.settings.stackerDir = askDirectory(rt, "");
}

void changeRestartType(Program& p) {
  Settings& s = p.settings;
  const Text kept = s.restartType;
  p.rt.placeCursor(kInstructionRow, 5);
  s.restartType = restartTypeFor(askFirstCharacter(p.rt, kAskRestartType), kept);
}

void changeStackerInstalled(Program& p) {
  Runtime& rt = p.rt;
  Settings& s = p.settings;
  const Text kept = s.stackerInstalled;
  rt.placeCursor(kInstructionRow, 5);
  s.stackerInstalled = askFirstCharacter(rt, kAskStackerInstalled);
  if (s.stackerInstalled == kYes) {
    rt.placeCursor(kNoticeRow, 5);
    // Any answer is kept here; only "Y" leads on to the directory.
    s.bootDriveStacked = askFirstCharacter(rt, kAskBootDriveStacked);
    if (s.bootDriveStacked == kYes) askStackerDir(p, 19);
  } else if (s.stackerInstalled == kNo) {
    s.bootDriveStacked = kNo;
    s.stackerDir = kStackerNotPresent;
  } else {
    s.stackerInstalled = kept;
  }
}

void changeBootDriveStacked(Program& p) {
  Settings& s = p.settings;
  const Text kept = s.bootDriveStacked;
  p.rt.placeCursor(kInstructionRow, 5);
  s.bootDriveStacked = askFirstCharacter(p.rt, kAskBootDriveStacked);
  if (s.bootDriveStacked == kYes)
    askStackerDir(p, kNoticeRow);
  else if (s.bootDriveStacked != kNo)
    s.bootDriveStacked = kept;
}

// Options 1 to 6; afterwards the screen is drawn anew.
void changeOption(Program& p, char option) {
  Runtime& rt = p.rt;
  Settings& s = p.settings;
  if ((option == '5' || option == '6') && s.stackerInstalled == kNo) {
    notice(rt, "Change Option 4 first!");
    return;
  }
  switch (option) {
    case '1':
      rt.placeCursor(kInstructionRow, 5);
      s.bootDrive = askFirstCharacter(rt, kAskBootDrive);
      break;
    case '2':
      // Only the stored value changes; the current directory stays the one start-up made.
      rt.placeCursor(kInstructionRow, 5);
      s.homeDir = askDirectory(rt, kAskHomeDir);
      break;
    case '3': changeRestartType(p); break;
    case '4': changeStackerInstalled(p); break;
    case '5': changeBootDriveStacked(p); break;
    case '6': askStackerDir(p, kInstructionRow); break;
    default: break;
  }
}

// Writes the settings file into `homeDir` as it is now; a file that cannot be written is
// reported (the save left the previous one whole) and the editor goes on.
bool save(Program& p) {
  Runtime& rt = p.rt;
  const Status saved = rt.attempt([&] { writeSettings(p); });
  if (saved.ok()) return true;
  Text why(settingsPath(p.settings));
  why.append(" cannot be written: ");
  why.append(saved.error());
  notice(rt, "Not saved: the previous settings were kept.", why);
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
      readKey(rt, key);
      blankInstructionLine(rt);
      const char option = key.length() == 1 ? key[0] : 0;
      if (option >= '1' && option <= '6') {
        changeOption(p, option);
        redraw = true;
      } else if (option == '7') {
        if (save(p)) return;
        redraw = true;
      } else if (option == kEscape) {
        rt.closeFile(kSettingsChannel);
        return;
      }
      // Any other key: read the next one, the instruction line stays blank.
    }
  }
}
