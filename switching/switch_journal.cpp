// The journal's file, SYSSWAP.JNL, three lines: the step with the boot drive's letter, the
// Stacker host drive's (or "-") and, for the pair, a Y or N for each target that was there
// before ("2CDYYNYYN"); the file base; the entry's number and its title as the list shows it.
// A journal cut short while it was written lacks a line and reads as not whole.
#include "switching/switch_journal.h"

#include "program/program.h"
#include "switching/file_bytes.h"
#include "switching/switch_plan.h"

namespace {
constexpr unsigned kHeadLength = 3;  // the step and the two letters
constexpr char kNoHostDrive = '-';

// Channel 1 closed, whatever that meets.
__attribute__((noinline)) void closeJournal(Runtime& rt) {
  rt.attempt([&] { rt.closeFile(kFirstChannel); });
}

// Runs `body` with the journal's name in `line`, which it then uses for the lines; channel 1 is
// closed whatever happens.
template <class Body>
Status onJournal(Program& p, Text& line, Body body) {
  journalFile(p, line);
  const Status s = p.rt.attempt(body);
  closeJournal(p.rt);
  return s;
}
// The journal's lines, written on channel 1 with `line`.
void writeLines(Program& p, const SwitchPlan& plan, JournalStep step, Text& line) {
  Runtime& rt = p.rt;
  rt.openForWriting(line, kFirstChannel);
  line.clear();
  line.append(static_cast<char>(step));
  line.append(plan.bootDrive);
  line.append(plan.hostDrive ? plan.hostDrive : kNoHostDrive);
  for (int i = 0; step == JournalStep::Pair && i < plan.targets; ++i)
    line.append(plan.existed[i] ? 'Y' : 'N');
  rt.writeLine(kFirstChannel, line);
  rt.writeLine(kFirstChannel, plan.fileBase);
  line.clear();
  line.appendNumber(static_cast<uint32_t>(p.chosenEntry));
  line.append(' ');
  const MenuEntry e = p.menu.entry(p.chosenEntry);
  line.append(e.title.c_str(), e.title.length());
  rt.writeLine(kFirstChannel, line);
  // Closed here, so that a failure of the last write to the disk counts.
  rt.closeFile(kFirstChannel);
}

// The journal's lines read on channel 1 with `line` into `plan` and `said`: the step, or 0 when
// the first line is not one that the journal writes.
char readLines(Runtime& rt, SwitchPlan& plan, Text& said, Text& line) {
  rt.openForReading(line, kFirstChannel);
  rt.readLine(kFirstChannel, line);
  char read = line[0];
  plan.bootDrive = line[1];
  plan.hostDrive = line[2] == kNoHostDrive ? 0 : line[2];
  plan.targets = plan.hostDrive ? kMaxTargets : kBootDriveTargets;
  for (int i = 0; i < plan.targets; ++i) plan.existed[i] = line[kHeadLength + i] == 'Y';
  const unsigned flags = read == static_cast<char>(JournalStep::Pair) ? plan.targets : 0;
  if (line.length() != kHeadLength + flags || !isAsciiLetter(plan.bootDrive) ||
      !(plan.hostDrive == 0 || isAsciiLetter(plan.hostDrive)) ||
      !(flags || read == static_cast<char>(JournalStep::FirstCopies)))
    read = 0;
  rt.readLine(kFirstChannel, plan.fileBase);
  said.assign("The last switch, to ");
  rt.readLine(kFirstChannel, line);
  said.append(line);
  said.append(',');
  return read;
}
}  // namespace

bool writeJournal(Program& p, const SwitchPlan& plan, JournalStep step, Text& what) {
  const Status s = onJournal(p, what, [&] { writeLines(p, plan, step, what); });
  // What DOS still holds in its buffers goes to the disk before any start-up file changes.
  p.rt.diskReset();
  journalFile(p, what);
  return okOrTold(s, what);
}

// A function of its own, so that its line is not on the stack while a cut switch is put back.
__attribute__((noinline)) Status readJournal(Program& p, SwitchPlan& plan, JournalStep& step,
                                             Text& said) {
  Text line;
  char read = 0;
  const Status s = onJournal(p, line, [&] { read = readLines(p.rt, plan, said, line); });
  step = s.ok() ? static_cast<JournalStep>(read) : JournalStep::None;
  // A journal cut short before its last line is one that is not whole.
  return sameError(s.error(), dos_error::kInputPastEnd) ? Status() : s;
}

bool removeJournal(Program& p) {
  Text name;
  const Status s = removeFileStatus(p.rt, journalFile(p, name));
  p.rt.diskReset();
  return s.ok() || isMissing(s.error());
}
