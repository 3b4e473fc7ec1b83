// Implements: the choice whether the terminal's mouse is used.
// Relies on terminfo (ncurses' tinfo) for what the terminal in use can report.
#pragma once

// True when the terminal on `terminalFd` reports the mouse (its terminfo entry has mouse
// reports), unless `setting` (SYSSWAP_MOUSE) is "off".
bool terminalMouseWanted(const char* setting, int terminalFd);
