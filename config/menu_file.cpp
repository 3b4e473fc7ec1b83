// Reading the menu definition file.
#include "config/menu_file.h"

#include "config/program.h"
#include "runtime/command_line.h"

namespace {
constexpr int kMenuChannel = 1;
constexpr int16_t kLinesPerEntry = 3;

// Keeps line `line` (1-based) of the file in its field. Lines go straight into the fields of
// their entry: a separate table of 100 lines would double the memory the menu takes. Line 100
// starts a 34th entry that can never be complete, so it is not kept.
void keepLine(MenuList& menu, int16_t line, const Text& text) {
  const int16_t index = static_cast<int16_t>((line - 1) / kLinesPerEntry);
  if (index >= kMenuEntryCapacity) return;
  KeptMenuEntry& entry = menu.entries[index];
  switch ((line - 1) % kLinesPerEntry) {
    case 0: {
      const Text base = text.trimmed();
      entry.fileBase = base;
      entry.fileBaseUnsafe = !safeInCommand(base);
      entry.fileBaseNamesDevice = namesDevice(base);
      break;
    }
    case 1: entry.title = text; break;
    default: entry.note = text; break;
  }
}
}  // namespace

uint8_t keepMenuChars(char* chars, unsigned capacity, const char* from, unsigned length) {
  if (length > capacity) length = capacity;
  for (unsigned i = 0; i < length; ++i) chars[i] = from[i];
  chars[length] = 0;
  return static_cast<uint8_t>(length);
}

uint8_t keepMenuChars(char* chars, unsigned capacity, const Text& line) {
  return keepMenuChars(chars, capacity, line.c_str(), line.length());
}

Text menuCharsText(const char* chars, unsigned length) {
  Text out;
  out.append(chars, length);
  return out;
}

MenuEntry MenuList::entry(int n) const {
  static constexpr uint8_t kEmpty[] = {0, 0};  // no characters, then the 00h after them
  if (n < 1 || n > count) return {MenuText(kEmpty), false, false, MenuText(kEmpty), MenuText(kEmpty)};
  const KeptMenuEntry& e = entries[n - 1];
  return {e.fileBase.read(), e.fileBaseUnsafe, e.fileBaseNamesDevice, e.title.read(), e.note.read()};
}

void loadMenuFile(Program& p) {
  Runtime& rt = p.rt;
  rt.guarded("SYSSWAP.CFG in the home directory, SYSSWAP.DAT and the SYSSWAP setting", [&] {
    MenuList& menu = p.menu;
    // No entries while the lines come in: a move served meanwhile finds nothing to show.
    menu.count = 0;
    rt.closeFile(kMenuChannel);
    rt.openForReading(kMenuFileName, kMenuChannel);
    int16_t lines = 0;
    Text line;
    while (!rt.atEndOfFile(kMenuChannel)) {
      if (lines == kMenuLineCapacity) {
        p.menuFileError = true;  // the rest of the file does not fit
        break;
      }
      ++lines;
      rt.readLine(kMenuChannel, line);
      keepLine(menu, lines, line);
    }
    rt.closeFile(kMenuChannel);
    if (lines % kLinesPerEntry != 0) p.menuFileError = true;
    menu.count = static_cast<int16_t>(lines / kLinesPerEntry);
  });
}
