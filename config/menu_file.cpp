// Reading the menu definition file.
#include "config/menu_file.h"

#include "runtime/command_line.h"
#include "runtime/runtime.h"

namespace {
constexpr uint8_t kLinesPerEntry = 3;
// The bits of an entry's first byte.
constexpr uint8_t kBaseUnsafe = 1;        // cannot stand in a command line (safeInCommand)
constexpr uint8_t kBaseNamesDevice = 2;  // DOS would open a device (namesDevice)

// Writes what fits in `capacity` of the `length` characters at `from` as a record at `out` (its
// length, its characters and 00h); returns the end of the record. The characters are copied
// forward, so a record may be moved down over itself.
uint8_t* putRecord(uint8_t* out, const char* from, unsigned length, unsigned capacity) {
  if (length > capacity) length = capacity;
  for (unsigned i = 0; i < length; ++i) out[1 + i] = from[i];
  out[1 + length] = 0;
  out[0] = static_cast<uint8_t>(length);
  return out + length + 2;
}

uint8_t* putRecord(uint8_t* out, const Text& line, unsigned capacity) {
  return putRecord(out, line.c_str(), line.length(), capacity);
}

const uint8_t* nextRecord(const uint8_t* record) { return record + record[0] + 2; }

// Where entry n (1-based, at most one past the last) starts.
const uint8_t* entryStart(const MenuTable& table, int n) {
  const uint8_t* at = table.bytes;
  for (int i = 1; i < n; ++i) at = nextRecord(nextRecord(nextRecord(at + 1)));
  return at;
}

// Keeps line `part` (0 to 2) of an entry at `out`; returns where the entry goes on. Lines go
// straight into the table: a separate table of 100 lines would double the memory the menu takes.
uint8_t* keepLine(uint8_t* out, uint8_t part, const Text& text) {
  if (part != 0) return putRecord(out, text, part == 1 ? kMenuTitleCapacity : kMenuNoteCapacity);
  // What the whole base says, taken as it is read, since a base cut at its capacity may have
  // lost what decides it (a blank anywhere, a device name after the last backslash).
  const Text base = text.trimmed();
  *out = static_cast<uint8_t>((safeInCommand(base) ? 0 : kBaseUnsafe) |
                              (namesDevice(base) ? kBaseNamesDevice : 0));
  return putRecord(out + 1, base, kMenuFileBaseCapacity);
}

// Lends what lies past the entries to the children the program runs.
void lendPastTheEntries(Runtime& rt, const MenuList& menu) {
  const uint8_t* end = entryStart(*menu.table, menu.count + 1);
  rt.lendMemory(const_cast<uint8_t*>(end),
                static_cast<unsigned>(sizeof(MenuTable) - (end - menu.table->bytes)));
}
}  // namespace

Text menuCharsText(const char* chars, unsigned length) {
  Text out;
  out.append(chars, length);
  return out;
}

MenuEntry MenuList::entry(int n) const {
  // No bits, then three records of no characters, each with the 00h after them.
  static constexpr uint8_t kEmpty[] = {0, 0, 0, 0, 0, 0, 0};
  const uint8_t* const at = n < 1 || n > count ? kEmpty : entryStart(*table, n);
  const uint8_t* const base = at + 1;
  const uint8_t* const title = nextRecord(base);
  return {MenuText(base), (*at & kBaseUnsafe) != 0, (*at & kBaseNamesDevice) != 0,
          MenuText(title), MenuText(nextRecord(title))};
}

void keepOnlyTheList(Runtime& rt, MenuList& menu) {
  // Entry by entry, each moved down over itself: no entry grows, so every byte is written at or
  // below where it is read, and only once it has been read.
  uint8_t* out = menu.table->bytes;
  const uint8_t* in = menu.table->bytes;
  for (int i = 0; i < menu.count; ++i) {
    const uint8_t* const title = nextRecord(in + 1);
    const uint8_t* const note = nextRecord(title);
    in = nextRecord(note);
    // No bits, and an empty file base: its length and its 00h.
    out[0] = out[1] = out[2] = 0;
    out += 3;
    out = putRecord(out, reinterpret_cast<const char*>(title + 1), title[0], kMenuListTitleColumns);
    out = putRecord(out, reinterpret_cast<const char*>(note + 1), note[0], kMenuNoteCapacity);
  }
  lendPastTheEntries(rt, menu);
}

void loadMenuFile(Runtime& rt, MenuList& menu) {
  // No entries while the table comes back and the lines come in: a move served meanwhile finds
  // nothing to show, since a child may have written anywhere past the entries.
  menu.count = 0;
  rt.reclaimMemory();
  rt.guarded("SYSSWAP.CFG in the home directory, SYSSWAP.DAT and the SYSSWAP setting", [&] {
    menu.count = 0;
    rt.closeFile(kFirstChannel);
    rt.openForReading(kMenuFileName, kFirstChannel);
    // The entry the next line goes to and its line there, counted rather than divided out.
    int16_t entries = 0;
    uint8_t part = 0;
    int16_t lines = 0;
    uint8_t* out = menu.table->bytes;
    Text line;
    while (!rt.atEndOfFile(kFirstChannel)) {
      if (lines == kMenuLineCapacity) {
        menu.fileError = true;  // the rest of the file does not fit
        break;
      }
      ++lines;
      rt.readLine(kFirstChannel, line);
      // Line 100 starts a 34th entry that can never be complete, so it is not kept.
      if (entries < kMenuEntryCapacity) out = keepLine(out, part, line);
      if (++part == kLinesPerEntry) {
        part = 0;
        ++entries;
      }
    }
    rt.closeFile(kFirstChannel);
    if (part != 0) menu.fileError = true;
    menu.count = entries;
  });
  lendPastTheEntries(rt, menu);
}
