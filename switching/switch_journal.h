// The switch journal: the plan of a switch written down in the home directory before the files it
// is about change, flushed to the disk, and removed once they are whole again, so that the next
// start can tell a switch that was cut short and repair it.
#pragma once

#include "platform/status.h"

struct Program;
struct SwitchPlan;
class Text;

// How far the switch had got when the journal was written: the first copies are being made, or
// every backup is good and the pair is being installed. A journal that is not whole says none.
enum class JournalStep : char { None = 0, FirstCopies = '1', Pair = '2' };

// The journal of `plan` and the menu's chosen entry, whole and on the disk when this returns
// true; false with "C:\BOOT\SYSSWAP.JNL: ERROR" in `what`.
bool writeJournal(Program& program, const SwitchPlan& plan, JournalStep step, Text& what);
// The journal read back: the plan it holds and, in `said`, "The last switch, to N TITLE,". A
// missing journal is "File not found"; one that is not whole reads as JournalStep::None.
Status readJournal(Program& program, SwitchPlan& plan, JournalStep& step, Text& said);
// Removes the journal and writes the disk's buffers out; false when it may still be there.
bool removeJournal(Program& program);
