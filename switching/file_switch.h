// The switch: the progress screen, the backups of the start-up files in force, the chosen pair
// copied onto the boot drive (and, for a Stacker boot drive, the host drive), then the finish.
#pragma once

struct Program;
class Text;

// Switches to the pair of `chosenEntry` and goes on into the finish. Comes back only when the
// pair is refused before anything has changed: a file base that is not a plain file name, or a
// missing .BAT or .SYS file; the reason then stands on row 21 of the menu.
void switchStartupFiles(Program& program);

// At the start of a run, before the menu takes a key: a switch that a power cut (or anything
// else) stopped half-way, as its journal shows, is completed or put back, and the user told.
// While a journal that cannot be put back stands, switches are refused.
void repairCutSwitch(Program& program);
