// The menu definition file SYSSWAP.CFG: three lines per boot configuration.
#pragma once

#include "platform/command_interpreter.h"
#include "platform/text.h"

struct Program;

constexpr int kMenuLineCapacity = 100;  // lines the loader keeps
constexpr int kMenuEntryCapacity = kMenuLineCapacity / 3;
constexpr const char* kMenuFileName = "SYSSWAP.CFG";

// A line of the menu file kept to a capacity of its own, cut there; a Text again to use it.
template <unsigned Capacity>
class MenuField {
 public:
  MenuField& operator=(const Text& line) {
    length_ = line.length() < Capacity ? static_cast<uint8_t>(line.length()) : Capacity;
    for (unsigned i = 0; i < length_; ++i) chars_[i] = line[i];
    chars_[length_] = 0;
    return *this;
  }
  unsigned length() const { return length_; }
  const char* c_str() const { return chars_; }
  Text text() const {
    Text out;
    out.append(chars_, length_);
    return out;
  }

 private:
  static_assert(Capacity <= kTextCapacity, "a field holds no more than a line");
  char chars_[Capacity + 1] = {};
  uint8_t length_ = 0;
};

// What the screens show of a title and a note, and one character more, so that what they cut or
// refuse stays as it is with the whole line: a title is shown at 32 columns, and at most 79
// columns of the refusal row "Entry n (title)..." after its prefix; a note longer than its
// 80-column row cannot be shown (a failing step), so 81 characters tell it.
constexpr unsigned kMenuTitleCapacity = 80;
constexpr unsigned kMenuNoteCapacity = 81;
// A file base is kept as far as a command line can hold it, and one character more: a longer
// one is too long for any command line all the same.
constexpr unsigned kMenuFileBaseCapacity = kCommandLineLimit + 1;

struct MenuEntry {
  MenuField<kMenuFileBaseCapacity> fileBase;  // start-up file pair without extension, trimmed
  // What the whole base says, taken as it is read, since a base cut at its capacity may have
  // lost what decides it (a blank anywhere, a device name after the last backslash).
  bool fileBaseUnsafe = false;      // cannot stand in a command line (safeInCommand)
  bool fileBaseNamesDevice = false;  // DOS would open a device (namesDevice)
  MenuField<kMenuTitleCapacity> title;  // as read
  MenuField<kMenuNoteCapacity> note;    // as read
};

struct MenuList {
  MenuEntry entries[kMenuEntryCapacity];  // entry n is entries[n - 1]
  int16_t count = 0;
  // Entry n (1-based); an empty entry for numbers outside the list.
  const MenuEntry& entry(int n) const;
};

// Reads SYSSWAP.CFG from the current directory into the menu list.
void loadMenuFile(Program& program);
