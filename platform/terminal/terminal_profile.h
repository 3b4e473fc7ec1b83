// Implements: what the terminal in use can do, from its terminfo entry (through the ncurses
// library the build links) and the locale: placing the cursor, colours and attributes, line
// drawing, the modes switched on and off around a run, and mouse reports.
// Relies on ncurses' terminfo functions (setupterm, tigetstr, tigetnum, tigetflag, tiparm) and
// nl_langinfo; term.h stays in the .cpp, as it defines many short macros.
#pragma once

#include <string>

struct TerminalProfile {
  // Capabilities as terminfo has them, padding removed; empty where the terminal lacks one.
  // With parameters, expanded by cursorTo, foreground and background:
  std::string cursorAddress, setForeground, setBackground;  // cup, setaf, setab
  std::string plain, bold, blink, reverse;                    // sgr0, bold, blink, rev
  std::string clearScreen, clearToLineEnd;                    // clear, el
  std::string scrollRegion, scrollForward, scrollReverse;     // csr, ind, ri
  std::string hideCursor, showCursor;                         // civis, cnorm
  std::string alternateScreenOn, alternateScreenOff;          // smcup, rmcup
  std::string keypadOn, keypadOff;                            // smkx, rmkx
  std::string wrapOff, wrapOn;                                // rmam, smam
  std::string lineDrawingSetup, lineDrawingOn, lineDrawingOff;  // enacs, smacs, rmacs
  // acsc: pairs of a VT100 line-drawing letter ('q' a horizontal line) and the character this
  // terminal takes for it while lineDrawingOn is in force.
  std::string lineDrawingChars;
  int colours = 0;               // the colours used: 0 (none), 8, or 16 (the bright ones by number)
  bool lastCellScrolls = false;  // writing the bottom-right cell scrolls (auto margins that stay on)
  bool erasesInColour = false;   // bce: erasing fills with the background colour in force
  bool mouseReports = false;     // kmous: the terminal reports the mouse
  bool utf8 = true;              // the locale's character set is UTF-8

  std::string cursorTo(int row, int column) const;  // 1-based
  // Scrolling only rows `top` to `bottom` (1-based); the cursor goes home. Empty without csr.
  std::string scrollRegionOf(int top, int bottom) const;
  std::string foreground(int colour) const;         // 0-15, ANSI order (1 red, 4 blue)
  std::string background(int colour) const;
  // The character for a VT100 line-drawing letter; 0 when the terminal draws no such line.
  char lineDrawing(char letter) const;
};

// Reads the terminfo entry of `term` (TERM) for the terminal on `fd`. False, with the reason,
// when there is no entry or the terminal cannot place the cursor. `utf8`: the locale's.
bool loadTerminalProfile(const char* term, int fd, bool utf8, TerminalProfile& profile,
                         std::string& error);

// Whether the character set of the locale in force (setlocale) is UTF-8.
bool localeIsUtf8();
