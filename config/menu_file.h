// The menu definition file SYSSWAP.CFG: three lines per boot configuration.
#pragma once

#include "platform/command_interpreter.h"
#include "platform/text.h"

class Runtime;

constexpr int kMenuLineCapacity = 100;  // lines the loader keeps
constexpr int kMenuEntryCapacity = kMenuLineCapacity / 3;
constexpr const char* kMenuFileName = "SYSSWAP.CFG";

// A Text of the `length` characters at `chars`.
Text menuCharsText(const char* chars, unsigned length);

// A kept line as it is read, where it is kept: a length byte followed by the characters, 00h-ended;
// a Text again to use it.
class MenuText {
 public:
  explicit MenuText(const uint8_t* kept) : kept_(kept) {}
  unsigned length() const { return kept_[0]; }
  const char* c_str() const { return reinterpret_cast<const char*>(kept_ + 1); }
  Text text() const { return menuCharsText(c_str(), length()); }

 private:
  const uint8_t* kept_;
};

// What the screens can show of a field, and for the note and the file base one character more,
// so that what they cut or refuse stays as it is with the whole line.
// A title: 32 columns in the list; a refusal row of 79 columns keeps 57 for "Entry n (" and the
// title before its " - nothing was changed", which leaves 48 for entries 1 to 9, fewer above.
constexpr unsigned kMenuTitleCapacity = 48;
// A note longer than its 80-column row cannot be shown (a failing step): 81 characters tell it.
constexpr unsigned kMenuNoteCapacity = 81;
// A file base is kept as far as its longest command line, "COPY base.BAT C:\AUTOEXEC.BAT >NUL",
// can hold it, and one character more: a longer one is refused as too long all the same.
constexpr unsigned kMenuFileBaseCapacity =
    kCommandLineLimit - (sizeof("COPY .BAT C:\\AUTOEXEC.BAT >NUL") - 1) + 1;

// An entry as the screens and the switch read it: the kept one's fields, or empty ones.
struct MenuEntry {
  MenuText fileBase;
  bool fileBaseUnsafe;
  bool fileBaseNamesDevice;
  MenuText title;
  MenuText note;
};

// An entry as it is kept: a byte of what its whole file base says (a cut base may have lost what
// decides it), then its file base (trimmed), title and note, each a MenuText record cut to the
// field's capacity.
constexpr unsigned kMenuEntryBytes =
    1 + (kMenuFileBaseCapacity + 2) + (kMenuTitleCapacity + 2) + (kMenuNoteCapacity + 2);

// The kept entries, one after the other from the start, each as long as its lines make it. Where
// the program can lend memory to the children it runs, this table lies last in its memory, and
// all of it past the entries is lent from each reading of the menu file to the next.
struct MenuTable {
  uint8_t bytes[kMenuEntryCapacity * kMenuEntryBytes];
};

// The list's title column: all a title can show while only the list is kept.
constexpr unsigned kMenuListTitleColumns = 32;

// A plain record: all zero bytes, it is an empty list, whose owner then points it at its table.
struct MenuList {
  MenuTable* table;
  int16_t count;
  // A reading found more lines than are kept, or a last entry without all its lines; the menu
  // says so for the rest of the run.
  bool fileError;
  // Entry n (1-based); an empty entry for numbers outside the list, made up on the spot rather
  // than kept as a whole spare entry.
  MenuEntry entry(int n) const;
};

// From the first COPY of a switch on, the entries need no more than the list window and the note
// row show (a move served once the files are copied still draws them): each keeps its title to
// the list's columns and its note, its file base is emptied, and what that frees is lent to the
// children the program runs too. The next loadMenuFile takes it all back first.
void keepOnlyTheList(Runtime& rt, MenuList& menu);
// Reads SYSSWAP.CFG from the current directory into the menu list: the table is taken back
// first, and what the entries leave of it is lent once they are read.
void loadMenuFile(Runtime& rt, MenuList& menu);
