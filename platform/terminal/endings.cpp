// Implements: the texts of sysswap's endings.
// Relies on Outcome: `files` says what the switch verified, `kind` and `restart` how the run ended.
#include "platform/terminal/endings.h"

// Composes the closing line in two halves: the first switch tells how the run ended and stops
// after a semicolon, the second completes the sentence with the state of the files. The signal
// notes are fixed texts that need no Outcome.
const char kSignalNoteBeforeSwitch[] = "the start-up files were not changed.";
const char kSignalNoteAfterSwitch[] =
    "a switch had begun, and how it left the start-up files cannot be told here: check "
    "AUTOEXEC.BAT and CONFIG.SYS.";

// Neither switch has a default, so a kind or file state added later would contribute no text until
// given a case here.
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
      // Exit with Switched reads "SysSWAP! ended; the new start-up files are in place for the next
      // start."
      line += outcome.kind == Outcome::Kind::Restart ? "." : " for the next start.";
      break;
    case Outcome::Files::PutBack:
      line += "a switch failed and the previous start-up files were put back.";
      break;
    case Outcome::Files::Uncertain:
      line += "a switch failed and some start-up files may not be as before: copy them back by "
              "hand from the backups its screen named.";
      break;
  }
  return line;
}
