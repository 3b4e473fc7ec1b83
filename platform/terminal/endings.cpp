// Implements: the texts of sysswap's endings.
// Relies on Outcome: `files` says what the switch verified, `kind` and `restart` how the run ended.
#include "platform/terminal/endings.h"

namespace {
// Words the end of a run as constant notes for a signal and as a built line for the other endings.
// The line joins two independent halves, how the run ended and what became of the start-up files.
// The texts for a failed switch are shared, so both ways of ending say the same.
const char kPutBack[] = "a switch failed and the previous start-up files were put back.";
const char kUncertain[] =
    "a switch failed and some start-up files may not be as before: copy them back by hand from "
    "the backups its screen named.";
}  // namespace

const char kSignalNoteBeforeSwitch[] = "the start-up files were not changed.";
const char kSignalNoteAfterSwitch[] =
    "a switch had begun, and how it left the start-up files cannot be told here: check "
    "AUTOEXEC.BAT and CONFIG.SYS.";

// Returns constant text that lives as long as the program: nothing is allocated or freed.
const char* signalNoteFor(Outcome::Files files) {
  switch (files) {
    case Outcome::Files::Switched:
      return "the new start-up files are in place; the restart was not done.";
    case Outcome::Files::PutBack: return kPutBack;
    case Outcome::Files::Uncertain: return kUncertain;
    // Untouched falls to the cautious note, since here it means only that no result was verified,
    // not that the files are unchanged.
    case Outcome::Files::Untouched: break;
  }
  return kSignalNoteAfterSwitch;
}

std::string endingLine(const Outcome& outcome) {
  std::string line;
  switch (outcome.kind) {
    case Outcome::Kind::Exit: line = "SysSWAP! ended; "; break;
    case Outcome::Kind::Restart:
      line = "SysSWAP! asked the PC for a ";
      line += outcome.restart == RestartKind::Warm ? "warm" : "cold";
      line += " restart; ";
      break;
    case Outcome::Kind::InputEnded: line = "sysswap: the terminal went away; "; break;
  }
  switch (outcome.files) {
    case Outcome::Files::Untouched: line += "the start-up files were not changed."; break;
    case Outcome::Files::Switched:
      line += "the new start-up files are in place";
      // Without a restart the new files wait: Exit with Switched reads "SysSWAP! ended; the new
      // start-up files are in place for the next start."
      line += outcome.kind == Outcome::Kind::Restart ? "." : " for the next start.";
      break;
    case Outcome::Files::PutBack: line += kPutBack; break;
    case Outcome::Files::Uncertain: line += kUncertain; break;
  }
  return line;
}
