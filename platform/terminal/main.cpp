// Implements: `sysswap`, the program in a Linux terminal: its usage and version, the checks made
// before the screen is taken, the platform over the terminal and the mapped DOS drives, the run
// (--query's without the terminal), and what follows it (the ending line, the restart hand-over).
// Relies on the terminal platform, the host files and command interpreter, and runSysSwap.
#include <errno.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "app/version.h"
#include "platform/host/host_drives.h"
#include "platform/host/host_files.h"
#include "platform/host/host_interpreter.h"
#include "platform/terminal/arguments.h"
#include "platform/terminal/command_words.h"
#include "platform/terminal/endings.h"
#include "platform/terminal/quiet_console.h"
#include "platform/terminal/terminal_pc.h"
#include "platform/terminal/terminal_profile.h"
#include "program/program.h"

namespace {
constexpr const char kVersion[] = "sysswap " SYSSWAP_VERSION " (SysSWAP! in a Linux terminal)\n";

constexpr const char kHelp[] =
    "Usage: sysswap [--timeout N | --timeout=N | /T:N] [-h | --help | /?] [-V | --version]\n"
    "       sysswap --query | /Q\n"
    "       sysswap --switch N [--no-restart] | /S:N [/N]\n"
    "\n"
    "SysSWAP! in this terminal: a menu of start-up file pairs; the chosen NAME.BAT and NAME.SYS\n"
    "become AUTOEXEC.BAT and CONFIG.SYS of a DOS drive that is a host directory.\n"
    "\n"
    "  --timeout N, --timeout=N, /T:N\n"
    "                     carry on after N seconds (1 to 99) as Escape does, nothing copied,\n"
    "                     unless a key, a click or mouse motion stops the count\n"
    "  --query, /Q        print the entry whose pair is in force (\"2 Games\"), nothing drawn\n"
    "                     and no file written; exit status its number, 0 for none, 255 when\n"
    "                     something cannot be read\n"
    "  --switch N, /S:N   switch to entry N without the menu, with every check of a switch,\n"
    "                     then restart; exit status 0, also when its pair is in force already\n"
    "                     (nothing is changed then), 1 when the switch is refused\n"
    "  --no-restart, /N   with --switch: back to the shell instead of the restart\n"
    "  -h, --help, /?     show this text\n"
    "  -V, --version      show the version\n"
    "\n"
    "The terminal must have at least 80 columns and 25 rows: a smaller one is asked to grow\n"
    "to 80x25 (where it allows that) and shows a notice until it is large enough.\n"
    "\n"
    "Environment:\n"
    "  SYSSWAP_DRIVE_A ... SYSSWAP_DRIVE_Z  the host directory of a DOS drive (C, when mapped,\n"
    "                           is the current drive)\n"
    "  SYSSWAP                  the home directory, as on DOS (C:\\BOOT)\n"
    "  COMSPEC                  as on DOS; command lines run in the built-in interpreter\n"
    "  SYSSWAP_MOUSE=off        no mouse, whatever the terminal can do\n"
    "  SYSSWAP_RESTART_COMMAND  run when the PC is asked to restart, with SYSSWAP_RESTART=warm\n"
    "                           or cold; split into words as sh does, without expansions\n"
    "  ESCDELAY                 milliseconds a lone Escape waits for the rest of a key\n"
    "                           sequence (default 200)\n"
    "  NO_COLOR                 set and not empty: no colours (bold and reverse video instead)\n"
    "  TERM, LANG, LC_ALL       the terminal's type (terminfo) and character set\n"
    "\n"
    "Keys: Up/Down move, Enter or a digit choose, Escape leaves; F1 cold/warm restart,\n"
    "F2 restart or not, F3 setup. The mouse: moved onto a row of the list it highlights that\n"
    "entry, the left button on a row chooses it, the right button leaves.\n"
    "Ctrl+C ends sysswap, but not while a switch copies; Ctrl+Z stops it.\n"
    "\n"
    "Files in the home directory: SYSSWAP.CFG (the menu), SYSSWAP.DAT (the settings),\n"
    "AUTOEXEC.SWX and CONFIG.SWX (the start-up files a switch replaced).\n"
    "\n"
    "In a script: sysswap --query; if [ $? -eq 2 ]; then ...; fi (a DOS batch file:\n"
    "SYSSWAP /Q then IF ERRORLEVEL 2 GOTO GAMES).\n"
    "\n"
    "More in docs/terminal.md.\n";

constexpr const char kNoDrive[] =
    "sysswap: no DOS drive is mapped.\n"
    "Map a host directory as a drive with SYSSWAP_DRIVE_<letter> and name the home directory\n"
    "with SYSSWAP, for example:\n"
    "  SYSSWAP_DRIVE_C=$HOME/dos SYSSWAP='C:\\BOOT' sysswap\n"
    "or start the demo PC: tools/demo.sh\n";

// Prints `text` on standard output: status 0, or 1 with a message when it could not be written.
int printOrFail(const char* text, const char* what) {
  if (fputs(text, stdout) >= 0 && fflush(stdout) == 0) return 0;
  fprintf(stderr, "sysswap: cannot write the %s: %s.\n", what, strerror(errno));
  return 1;
}

// Every mapped drive must be a directory that is there: a mistyped one is told now, not met
// as "Path not found" inside the program.
bool checkMappedDrives(std::string& error) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("SYSSWAP_DRIVE_") + letter;
    const char* directory = getenv(name.c_str());
    if (!directory || !*directory) continue;
    struct stat info {};
    const char* problem = nullptr;
    if (stat(directory, &info) != 0)
      problem = strerror(errno);
    else if (!S_ISDIR(info.st_mode))
      problem = "not a directory";
    if (problem) {
      error = name + "=" + directory + ": " + problem;
      return false;
    }
  }
  return true;
}

// The core on the platform over `console`, with what the command line asks for.
template <class Screen>
Outcome runProgram(Screen& console, TerminalInput& input, bool mouse, TerminalDevice& device,
                   HostDrives& drives, const Arguments& arguments) {
  HostFiles files(drives);
  HostInterpreter interpreter(drives, console);
  TerminalMouse mouseDriver(input, mouse);
  TerminalMachine machine(device);
  const auto menuTable = std::make_unique<MenuTable>();
  const auto program = std::make_unique<Program>(
      Platform{console, interpreter, mouseDriver, machine, files}, *menuTable);
  program->countdown.seconds = arguments.timeoutSeconds;
  takeBatchUse(dosForms(arguments), program->batch);
  machine.follow(program->rt.outcome());
  return runSysSwap(*program);
}

// --query draws nothing and reads no key: the terminal is not taken over, and standard output
// may be a pipe.
int query(HostDrives& drives, const Arguments& arguments) {
  QuietConsole console;
  const TerminalProfile none;
  TerminalDevice device(STDIN_FILENO, STDOUT_FILENO, none);
  TerminalInput input(TerminalInput::escapeDelayFrom(nullptr));
  const Outcome outcome = runProgram(console, input, false, device, drives, arguments);
  return printOrFail((std::string(outcome.message.c_str()) + "\n").c_str(), "line") == 0
             ? outcome.exitCode
             : kExitFailed;
}

// The PC restarts outside this program: hand over to SYSSWAP_RESTART_COMMAND (an emulator that
// boots from the mapped drive), run without a shell.
int handOverRestart(RestartKind kind, std::vector<std::string>& words) {
  if (words.empty()) return 0;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  setenv("SYSSWAP_RESTART", kind == RestartKind::Warm ? "warm" : "cold", 1);
  execvp(argv[0], argv.data());
  fprintf(stderr, "sysswap: cannot run SYSSWAP_RESTART_COMMAND %s: %s\n", argv[0], strerror(errno));
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  setlocale(LC_ALL, "");
  const Arguments arguments = parseArguments(argc, argv);
  switch (arguments.action) {
    case Arguments::Action::Run: break;
    case Arguments::Action::Usage: return printOrFail(kHelp, "usage");
    case Arguments::Action::Version: return printOrFail(kVersion, "version");
    case Arguments::Action::Refuse:
      fprintf(stderr, "sysswap: %s\n", arguments.refusal.c_str());
      return 2;
  }

  std::string error;
  if (!checkMappedDrives(error)) {
    fprintf(stderr, "sysswap: %s.\n", error.c_str());
    return 1;
  }
  HostDrives drives = HostDrives::fromEnvironment();
  if (!drives.currentDrive()) {
    fputs(kNoDrive, stderr);
    return 1;
  }
  if (arguments.query) return query(drives, arguments);
  std::vector<std::string> restartWords;
  const char* restartCommand = getenv("SYSSWAP_RESTART_COMMAND");
  if (restartCommand && !splitCommandWords(restartCommand, restartWords, error)) {
    fprintf(stderr, "sysswap: SYSSWAP_RESTART_COMMAND cannot be split into words: %s.\n",
            error.c_str());
    return 1;
  }
  TerminalProfile profile;
  if (!loadTerminalProfile(getenv("TERM"), STDOUT_FILENO, localeIsUtf8(), profile, error)) {
    fprintf(stderr, "sysswap: %s.\n", error.c_str());
    return 1;
  }
  const char* noColour = getenv("NO_COLOR");
  if (noColour && *noColour) profile.colours = 0;  // as terminfo's terminals without colours
  const char* mouseSetting = getenv("SYSSWAP_MOUSE");
  const bool mouse = profile.mouseReports && !(mouseSetting && strcmp(mouseSetting, "off") == 0);

  TerminalDevice device(STDIN_FILENO, STDOUT_FILENO, profile);
  device.setSignalNote(kSignalNoteBeforeSwitch);
  if (!device.takeOver(mouse, error)) {
    fprintf(stderr, "sysswap: %s.\n", error.c_str());
    return 1;
  }
  TerminalInput input(TerminalInput::escapeDelayFrom(getenv("ESCDELAY")));
  TerminalConsole console(device, input, profile);
  const Outcome outcome = runProgram(console, input, mouse, device, drives, arguments);
  // The last screen (the exit path's cleared one) stays where there is no alternate screen.
  if (outcome.kind != Outcome::Kind::InputEnded) console.present();
  device.giveBack();

  const std::string line = endingLine(outcome);
  switch (outcome.kind) {
    case Outcome::Kind::Restart:
      puts(line.c_str());
      fflush(stdout);
      return handOverRestart(outcome.restart, restartWords);
    case Outcome::Kind::InputEnded:
      fprintf(stderr, "%s\n", line.c_str());
      return 1;
    case Outcome::Kind::Exit: break;
  }
  // Why the run stopped early, when it did; the screen that showed it has gone.
  if (!outcome.message.empty()) puts(outcome.message.c_str());
  // Batch use's line says it all while the start-up files were not touched.
  if (!outcome.lineOut || outcome.files != Outcome::Files::Untouched) puts(line.c_str());
  return outcome.exitCode;
}
