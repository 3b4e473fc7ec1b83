// Moving the menu highlight one entry down or up, with the list window scrolling past entry 8.
#pragma once

struct Program;

// Each arms its error trap (TRAP01 down, TRAP02 up) before anything else and clears
// `mouseMotion`; then it moves `currentEntry` within the list and repaints the window, the
// highlight and the note. An empty menu has nothing to repaint.
void moveSelectionDown(Program& program);
void moveSelectionUp(Program& program);
