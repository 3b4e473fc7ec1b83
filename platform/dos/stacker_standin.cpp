// STACKER.COM, the stand-in for the Stacker utility in tests: writes a drive report to standard
// output. Relies on DosMachine for its settings: STACKER_BOOT (the compressed drive, default C)
// and STACKER_HOST (its host drive, default D; "none" reports no compressed drive).
#include "platform/dos/dos_machine.h"
#include "platform/dos/dos_output.h"

namespace {
// Standard output, redirected by the command line.
void writeOut(const Text& text) { writeToHandle(kStandardOutput, text.c_str(), text.length()); }

void writeLine(const Text& first, const char* rest) {
  Text line(first);
  line.append(rest);
  line.append("\r\n");
  writeOut(line);
}

Text driveText(const Text& letter) {
  Text text("  Drive ");
  text.append(letter);
  text.append(':');
  return text;
}
}  // namespace

int main() {
  static DosMachine machine;
  Text boot, host;
  machine.environmentValue("STACKER_BOOT", boot);
  machine.environmentValue("STACKER_HOST", host);
  if (boot.empty()) boot.assign("C");
  if (host.empty()) host.assign("D");

  writeLine("Compressed drive report (SysSWAP test stand-in)", "");
  writeLine("", "");
  writeLine(driveText("A"), " is not compressed");
  if (host == "none") {
    writeLine(driveText(boot), " is not compressed");
  } else {
    Text line(driveText(boot));
    line.append(" was drive ");
    line.append(host);
    writeLine(line, ", compressed volume on the host drive, 2.0 to 1 ratio");
  }
  writeLine(driveText("Z"), " is not compressed");
  return 0;
}
