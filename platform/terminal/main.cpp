// Implements: `sysswap`, the program in a Linux terminal: the platform over the terminal and the
// mapped DOS drives, the run, and what follows it (the message shown, the restart hand-over).
// Relies on the terminal platform, the host files and command interpreter, and runSysSwap.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "platform/host/host_drives.h"
#include "platform/host/host_files.h"
#include "platform/host/host_interpreter.h"
#include "platform/terminal/mouse_support.h"
#include "platform/terminal/terminal_pc.h"

namespace {
constexpr const char kNoDrive[] =
    "sysswap: no DOS drive is mapped.\n"
    "Map a host directory as a drive with SYSSWAP_DRIVE_<letter> and name the home directory\n"
    "with SYSSWAP, for example:\n"
    "  SYSSWAP_DRIVE_C=$HOME/dos SYSSWAP='C:\\BOOT' sysswap\n"
    "or start the demo PC: tools/demo.sh\n";

// The PC restarts outside this program: tell so, and hand over to SYSSWAP_RESTART_COMMAND (an
// emulator that boots from the mapped drive), split at blanks and run without a shell.
int handOverRestart(RestartKind kind) {
  const char* kindName = kind == RestartKind::Warm ? "warm" : "cold";
  printf("SysSWAP! asked the PC for a %s restart; the new start-up files are in place.\n", kindName);
  fflush(stdout);
  const char* command = getenv("SYSSWAP_RESTART_COMMAND");
  if (!command || !*command) return 0;
  std::vector<std::string> words;
  for (const char* p = command; *p;) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    if (p > start) words.emplace_back(start, p);
  }
  if (words.empty()) return 0;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  setenv("SYSSWAP_RESTART", kindName, 1);
  execvp(argv[0], argv.data());
  fprintf(stderr, "sysswap: cannot run SYSSWAP_RESTART_COMMAND %s: %s\n", argv[0], strerror(errno));
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  // The DOS program's options, as one command tail.
  std::string tail;
  for (int i = 1; i < argc; ++i) tail += std::string(i > 1 ? " " : "") + argv[i];
  const Options options = parseOptions(Text(tail.c_str()));
  if (options.action == Options::Action::Usage) {
    for (const char* const* line = kUsageLines; *line; ++line) puts(*line);
    puts("\nIn a terminal also --timeout n and --help; the drives and variables are in docs/terminal.md.");
    return 0;
  }
  if (options.action == Options::Action::Refuse) {
    fprintf(stderr, "sysswap: %s\n", options.refusal.c_str());
    return 1;
  }
  HostDrives drives = HostDrives::fromEnvironment();
  if (!drives.currentDrive()) {
    fputs(kNoDrive, stderr);
    return 1;
  }
  const bool mouse = terminalMouseWanted(getenv("SYSSWAP_MOUSE"), STDOUT_FILENO);
  TerminalDevice device(STDIN_FILENO, STDOUT_FILENO);
  std::string error;
  if (!device.takeOver(mouse, error)) {
    fprintf(stderr, "sysswap: %s.\n", error.c_str());
    return 1;
  }
  TerminalInput input;
  TerminalConsole console(device, input);
  HostFiles files(drives);
  HostInterpreter interpreter(drives, console);
  TerminalMouse mouseDriver(input, mouse);
  TerminalMachine machine;
  const auto program =
      std::make_unique<Program>(Platform{console, interpreter, mouseDriver, machine, files});
  program->countdown.seconds = options.timeoutSeconds;
  const Outcome outcome = runSysSwap(*program);
  device.giveBack();

  switch (outcome.kind) {
    case Outcome::Kind::Restart: return handOverRestart(outcome.restart);
    case Outcome::Kind::InputEnded:
      fputs("sysswap: the terminal went away.\n", stderr);
      return 1;
    case Outcome::Kind::Exit: break;
  }
  // The screen that showed it has gone with the alternate screen.
  if (!outcome.message.empty()) puts(outcome.message.c_str());
  return 0;
}
