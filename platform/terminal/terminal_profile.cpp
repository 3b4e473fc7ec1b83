// Implements: the terminal profile, read from terminfo.
// Relies on ncurses' terminfo library; term.h comes last since it defines many short macros.
#include "platform/terminal/terminal_profile.h"

#include <langinfo.h>
#include <string.h>
#include <strings.h>
#include <curses.h>
#include <term.h>

namespace {
// Padding ($<5>) is for real serial terminals; a pseudo-terminal has no use for it.
std::string withoutPadding(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      // The jump lands on the '>' and the loop's ++p steps over it: "ab$<5>c" gives "abc". A "$<"
      // with no '>' after it is ordinary text and is copied as it stands.
      const char* end = strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // tigetstr fails in two ways: null for a capability this terminal lacks, and -1 cast to a
  // pointer for a name that is no string capability. Both must be caught before withoutPadding
  // reads through the pointer.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return std::string();
  return withoutPadding(value);
}

// tigetflag gives -1 for a name that is no boolean capability, so a test for non-zero would take
// that as a yes.
bool flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// tiparm returns a buffer that its next call reuses, so the result is copied at once. A format
// with one parameter, such as setaf, leaves `second` unread.
std::string expanded(const std::string& format, int first, int second = 0) {
  if (format.empty()) return std::string();
  const char* out = tiparm(format.c_str(), first, second);
  return out ? std::string(out) : std::string();
}

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }
}  // namespace

std::string TerminalProfile::cursorTo(int row, int column) const {
  // Terminfo's parameters count from 0: row 1, column 1 is passed as 0, 0, and the capability
  // itself adds one where the terminal wants it.
  return expanded(cursorAddress, row - 1, column - 1);
}

std::string TerminalProfile::scrollRegionOf(int top, int bottom) const {
  return expanded(scrollRegion, top - 1, bottom - 1);
}

std::string TerminalProfile::foreground(int colour) const { return expanded(setForeground, colour); }

std::string TerminalProfile::background(int colour) const { return expanded(setBackground, colour); }

char TerminalProfile::lineDrawing(char letter) const {
  // Testing i + 1 keeps the loop off an odd last character and is false at once for an empty
  // string.
  for (size_t i = 0; i + 1 < lineDrawingChars.size(); i += 2)
    if (lineDrawingChars[i] == letter) return lineDrawingChars[i + 1];
  return 0;
}

bool loadTerminalProfile(const char* term, int fd, bool utf8, TerminalProfile& profile,
                         std::string& error) {
  if (!term || !*term) {
    error = "TERM is not set; it names the type of this terminal";
    return false;
  }
  int status = 0;
  // Given a status pointer, setupterm returns an error instead of printing a message and ending
  // the program.
  if (setupterm(const_cast<char*>(term), fd, &status) != OK) {
    error = status == 1 ? "the terminal " + quoted(term) + " is a hardcopy terminal"
                        : "the terminal type " + quoted(term) + " (TERM) is not in the terminfo database";
    return false;
  }
  // Filled apart and copied at the end, so a failure leaves the caller's profile as it was.
  TerminalProfile p;
  p.cursorAddress = capability("cup");
  p.setForeground = capability("setaf");
  p.setBackground = capability("setab");
  p.plain = capability("sgr0");
  p.bold = capability("bold");
  p.blink = capability("blink");
  p.reverse = capability("rev");
  p.clearScreen = capability("clear");
  p.clearToLineEnd = capability("el");
  p.scrollRegion = capability("csr");
  p.scrollForward = capability("ind");
  p.scrollReverse = capability("ri");
  p.hideCursor = capability("civis");
  p.showCursor = capability("cnorm");
  p.alternateScreenOn = capability("smcup");
  p.alternateScreenOff = capability("rmcup");
  p.keypadOn = capability("smkx");
  p.keypadOff = capability("rmkx");
  p.wrapOff = capability("rmam");
  p.wrapOn = capability("smam");
  p.lineDrawingSetup = capability("enacs");
  p.lineDrawingOn = capability("smacs");
  p.lineDrawingOff = capability("rmacs");
  p.lineDrawingChars = capability("acsc");
  // Without smacs the letters could not be switched on; with no pairs, lineDrawing answers 0 for
  // each letter.
  if (p.lineDrawingOn.empty()) p.lineDrawingChars.clear();
  const int colours = tigetnum(const_cast<char*>("colors"));
  // Colour needs both setters. A count of 256 becomes 16, 88 also 16, 8 stays 8, and -1 (no such
  // capability) becomes 0.
  if (!p.setForeground.empty() && !p.setBackground.empty())
    p.colours = colours >= 16 ? 16 : (colours >= 8 ? 8 : 0);
  // With am, a character in the last column wraps, which scrolls from the bottom row. xenl puts
  // the wrap off until the next character, and rmam can switch it off, so either one spares the
  // corner.
  p.lastCellScrolls = flag("am") && !flag("xenl") && p.wrapOff.empty();
  p.erasesInColour = flag("bce");
  p.mouseReports = !capability("kmous").empty();
  p.utf8 = utf8;
  // `p` holds copies of the strings, so the entry can go once the last query is done. Freeing it
  // before the cursor check covers the failing return too.
  del_curterm(cur_term);
  if (p.cursorAddress.empty()) {
    error = "the terminal " + quoted(term) +
            " cannot place the cursor, which a full-screen menu needs";
    return false;
  }
  profile = p;
  return true;
}

bool localeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}
