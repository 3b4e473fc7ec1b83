// Implements: whether the mouse is used: the terminal's terminfo entry and SYSSWAP_MOUSE.
// Relies on ncurses' terminfo library; term.h comes last since it defines many short macros.
#include "platform/terminal/mouse_support.h"

#include <string.h>
#include <curses.h>
#include <term.h>

bool terminalMouseWanted(const char* setting, int terminalFd) {
  if (setting && strcmp(setting, "off") == 0) return false;
  int status = 0;
  if (setupterm(nullptr, terminalFd, &status) != OK) return false;
  // kmous is the start of a mouse report: terminals without it send none.
  char* report = tigetstr(const_cast<char*>("kmous"));
  const bool reports = report != nullptr && report != reinterpret_cast<char*>(-1) && *report;
  del_curterm(cur_term);
  return reports;
}
