// The menu definition file SYSSWAP.CFG: three lines per boot configuration.
#pragma once

#include "platform/command_interpreter.h"
#include "platform/text.h"

struct Program;

constexpr int kMenuLineCapacity = 100;  // lines the loader keeps
constexpr int kMenuEntryCapacity = kMenuLineCapacity / 3;
constexpr const char* kMenuFileName = "SYSSWAP.CFG";

// The copying behind every MenuField, whatever its capacity: what fits of the `length`
// characters at `from` kept in `chars`, 00h-ended, and its length; a Text of `length` kept
// characters.
uint8_t keepMenuChars(char* chars, unsigned capacity, const char* from, unsigned length);
uint8_t keepMenuChars(char* chars, unsigned capacity, const Text& line);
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

// A line of the menu file kept to a capacity of its own, cut there.
template <unsigned Capacity>
class MenuField {
 public:
  MenuField& operator=(const Text& line) {
    length_ = keepMenuChars(chars_, Capacity, line);
    return *this;
  }
  MenuText read() const { return MenuText(&length_); }

 private:
  static_assert(Capacity <= kTextCapacity, "a field holds no more than a line");
  uint8_t length_ = 0;
  char chars_[Capacity + 1] = {};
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

// An entry as the list keeps it.
struct KeptMenuEntry {
  MenuField<kMenuFileBaseCapacity> fileBase;  // start-up file pair without extension, trimmed
  // What the whole base says, taken as it is read, since a base cut at its capacity may have
  // lost what decides it (a blank anywhere, a device name after the last backslash).
  bool fileBaseUnsafe = false;      // cannot stand in a command line (safeInCommand)
  bool fileBaseNamesDevice = false;  // DOS would open a device (namesDevice)
  MenuField<kMenuTitleCapacity> title;  // as read
  MenuField<kMenuNoteCapacity> note;    // as read
};

// An entry as the screens and the switch read it: the kept one's fields, or empty ones.
struct MenuEntry {
  MenuText fileBase;
  bool fileBaseUnsafe;
  bool fileBaseNamesDevice;
  MenuText title;
  MenuText note;
};

// The kept entries. Where the program can lend memory to the children it runs, this table lies
// last in its memory, so that all of it but what the list window needs can go while a switch runs.
struct MenuTable {
  KeptMenuEntry entries[kMenuEntryCapacity];  // entry n is entries[n - 1]
};

// The list's title column: all a title can show while only the list is kept.
constexpr unsigned kMenuListTitleColumns = 32;

struct MenuList {
  explicit MenuList(MenuTable& kept) : table(kept) {}

  MenuTable& table;
  int16_t count = 0;
  // Only what the list window and the note row show is kept, packed at the start of `table`: each
  // entry's title to its column width and its note, as MenuText records one after the other. The
  // file bases and the rest of the titles are gone, and so is the memory past the records.
  bool listOnly = false;
  // Entry n (1-based); an empty entry for numbers outside the list, made up on the spot rather
  // than kept as a whole spare entry. While only the list is kept, its file base is empty.
  MenuEntry entry(int n) const;
};

// From the first COPY of a switch on, the entries need no more than the list window and the note
// row show (a move served once the files are copied still draws them): the rest of the table is
// lent to the children the program runs. The next loadMenuFile takes it back first.
void keepOnlyTheList(Program& program);
// Reads SYSSWAP.CFG from the current directory into the menu list, with the table taken back
// first if it was lent.
void loadMenuFile(Program& program);
