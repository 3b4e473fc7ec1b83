// Moving the menu highlight one entry down or up, with the list window scrolling past entry 8.
#pragma once

#include <stdint.h>

struct Program;

// Each arms its error trap (TRAP01 down, TRAP02 up) before anything else and clears
// `mouseMotion`; then it moves `currentEntry` within the list and repaints the window, the
// highlight and the note. An empty menu has nothing to repaint.
void moveSelectionDown(Program& program);
void moveSelectionUp(Program& program);
// Where the list window shows an entry on screen row `row`, moves the highlight to it as one
// move of as many entries (TRAP01 or TRAP02 by its direction; none to the entry highlighted)
// and is true; false for a row without an entry.
bool moveSelectionToRow(Program& program, int16_t row);
