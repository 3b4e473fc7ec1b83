// Reading the menu definition file.
#include "config/menu_file.h"

#include "config/program.h"
#include "runtime/command_line.h"

namespace {
constexpr int kMenuChannel = 1;
constexpr uint8_t kLinesPerEntry = 3;

// Keeps line `part` (0 to 2) of an entry in its field. Lines go straight into the fields of
// their entry: a separate table of 100 lines would double the memory the menu takes.
void keepLine(KeptMenuEntry& entry, uint8_t part, const Text& text) {
  switch (part) {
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
  if (listOnly) {
    // Two records an entry, the title's and the note's: skipped up to entry n.
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&table);
    for (int i = 0; i < 2 * (n - 1); ++i) record += record[0] + 2;
    return {MenuText(kEmpty), false, false, MenuText(record), MenuText(record + record[0] + 2)};
  }
  const KeptMenuEntry& e = table.entries[n - 1];
  return {e.fileBase.read(), e.fileBaseUnsafe, e.fileBaseNamesDevice, e.title.read(), e.note.read()};
}

namespace {
// Writes `text`, cut to `columns`, as a record at `out` (its length, its characters and 00h);
// returns the end of the record.
uint8_t* packRecord(uint8_t* out, const MenuText& text, unsigned columns) {
  *out = keepMenuChars(reinterpret_cast<char*>(out + 1), columns, text.c_str(), text.length());
  return out + *out + 2;
}
// An entry's two records are no longer than the entry: entry n's records then start at or below
// entry n, and every character is copied down, never over one still to be read.
static_assert(kMenuListTitleColumns + kMenuNoteCapacity + 4 <= sizeof(KeptMenuEntry),
              "the list's records of an entry fit in the entry they are packed from");
}  // namespace

void keepOnlyTheList(Program& p) {
  MenuList& menu = p.menu;
  if (menu.listOnly) return;  // lent already
  uint8_t* const start = reinterpret_cast<uint8_t*>(&menu.table);
  uint8_t* out = start;
  for (int i = 0; i < menu.count; ++i) {
    const KeptMenuEntry& e = menu.table.entries[i];
    out = packRecord(out, e.title.read(), kMenuListTitleColumns);
    out = packRecord(out, e.note.read(), kMenuNoteCapacity);
  }
  menu.listOnly = true;
  p.rt.lendMemory(out, static_cast<unsigned>(sizeof(MenuTable) - (out - start)));
}

void loadMenuFile(Program& p) {
  Runtime& rt = p.rt;
  if (p.menu.listOnly) {
    // A move served while the memory comes back finds nothing to show: a child may have
    // written anywhere past the list's records.
    p.menu.count = 0;
    rt.reclaimMemory();
    p.menu.listOnly = false;
  }
  rt.guarded("SYSSWAP.CFG in the home directory, SYSSWAP.DAT and the SYSSWAP setting", [&] {
    MenuList& menu = p.menu;
    // No entries while the lines come in: a move served meanwhile finds nothing to show.
    menu.count = 0;
    rt.closeFile(kMenuChannel);
    rt.openForReading(kMenuFileName, kMenuChannel);
    // The entry the next line goes to and its line there, counted rather than divided out.
    int16_t entries = 0;
    uint8_t part = 0;
    int16_t lines = 0;
    Text line;
    while (!rt.atEndOfFile(kMenuChannel)) {
      if (lines == kMenuLineCapacity) {
        p.menuFileError = true;  // the rest of the file does not fit
        break;
      }
      ++lines;
      rt.readLine(kMenuChannel, line);
      // Line 100 starts a 34th entry that can never be complete, so it is not kept.
      if (entries < kMenuEntryCapacity) keepLine(menu.table.entries[entries], part, line);
      if (++part == kLinesPerEntry) {
        part = 0;
        ++entries;
      }
    }
    rt.closeFile(kMenuChannel);
    if (part != 0) p.menuFileError = true;
    menu.count = entries;
  });
}
