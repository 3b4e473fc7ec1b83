// sysswap-headless: runs SysSWAP on the virtual PC from a script and prints a transcript.
// Drives and the DOS environment come from this process's environment.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "tools/headless_session.h"


namespace {
// Turns the command line, a script and environment variables into one HeadlessConfig, then runs a
// single session that writes its transcript to standard output. The helpers parse option values
// into the config and return false on bad text, which main answers with this usage message and
// exit code 2. Options are handled first, then the script is read and parsed, and the drives and
// DOS environment are gathered last, so the session starts only when all input was accepted.
int usage() {
  std::cerr << "usage: sysswap-headless [--mouse none|iret|noreset|present] [--fault N[+]]\n"
               "                        [--fault-error NAME | --fault-copy cut:B|nothing|wrong]\n"
               "                        [--operations] [--options TEXT] [--no-controller-reset]\n"
               "                        [SCRIPT | -]\n"
               "Drives from SYSSWAP_DRIVE_<letter>=DIR; DOS environment SYSSWAP and COMSPEC.\n"
               "--fault N makes the Nth file or interpreter operation fail (N+: and every one\n"
               "after it) with NAME (default \"Device I/O error\"); --fault-copy makes it the\n"
               "Nth COPY going wrong without a word instead; --operations lists them.\n"
               "--options TEXT: the command tail SYSSWAP.COM would get (e.g. /T:5, /Q, /S:2 /N).\n"
               "--no-controller-reset: the keyboard controller does not reset the PC.\n";
  return 2;
}

// Names match exactly, in lower case; an unknown one leaves the model as it was.
bool mouseModel(const std::string& name, VirtualMouse::Model& model) {
  if (name == "none") model = VirtualMouse::Model::None;
  else if (name == "iret") model = VirtualMouse::Model::Iret;
  else if (name == "noreset") model = VirtualMouse::Model::NoReset;
  else if (name == "present") model = VirtualMouse::Model::Present;
  else return false;
  return true;
}

// "N" or "N+" (from then on), N from 1.
bool faultOperation(const std::string& text, FaultPlan& plan) {
  std::string digits = text;
  // "3+" sets fromThenOn and leaves "3", giving operation 3; a lone "+" leaves no digits and is
  // refused below.
  plan.fromThenOn = !digits.empty() && digits.back() == '+';
  if (plan.fromThenOn) digits.pop_back();
  // Checked before the conversion because strtoul would accept leading blanks or a sign and stop
  // quietly at trailing text.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  plan.operation = static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 10));
  // Operations count from 1, so "0" is refused here.
  return plan.operation > 0;
}
// "cut:B" (writes only the first B bytes), "nothing" or "wrong" (the previous COPY's bytes).
bool copyFault(const std::string& text, FaultPlan& plan) {
  if (text == "nothing") {
    plan.kind = FaultKind::CopyNothing;
  } else if (text == "wrong") {
    plan.kind = FaultKind::CopyWrong;
  } else if (text.rfind("cut:", 0) == 0 && text.size() > 4 &&
             text.find_first_not_of("0123456789", 4) == std::string::npos) {
    // "cut:12" gives cutAt 12, and "cut:0" is accepted too. The size test is needed because a bare
    // "cut:" has no wrong character to find.
    plan.kind = FaultKind::CopyCut;
    plan.cutAt = static_cast<unsigned>(std::strtoul(text.c_str() + 4, nullptr, 10));
  } else {
    return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  HeadlessConfig config;
  std::string scriptPath = "-";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // With no value after it, an option like this fails the test and falls through to the
    // leading-dash branch, which shows the usage.
    if (arg == "--mouse" && i + 1 < argc) {
      if (!mouseModel(argv[++i], config.mouse)) return usage();
    } else if (arg.rfind("--mouse=", 0) == 0) {
      if (!mouseModel(arg.substr(8), config.mouse)) return usage();
    } else if (arg == "--fault" && i + 1 < argc) {
      if (!faultOperation(argv[++i], config.fault)) return usage();
    } else if (arg == "--fault-error" && i + 1 < argc) {
      config.fault.error = dosErrorNamed(argv[++i]);
      // A name that dosErrorNamed does not know gives a value that tests false.
      if (!config.fault.error) return usage();
    } else if (arg == "--fault-copy" && i + 1 < argc) {
      if (!copyFault(argv[++i], config.fault)) return usage();
    } else if (arg == "--options" && i + 1 < argc) {
      const Options options = parseOptions(Text(argv[++i]));
      // A request for usage inside the option text is a success: it prints to standard output and
      // returns 0 without running a session.
      if (options.action == Options::Action::Usage) {
        std::cout << kUsage << '\n';
        return 0;
      }
      if (options.action == Options::Action::Refuse) {
        std::cerr << "sysswap-headless: " << options.refusal.c_str() << '\n';
        return 2;
      }
      config.timeoutSeconds = options.timeoutSeconds;
      takeBatchUse(options, config.batch);
    } else if (arg == "--no-controller-reset") {
      config.controllerResets = false;
    } else if (arg == "--operations") {
      config.fault.traceOperations = true;
    } else if (arg == "-h" || arg == "--help" || (arg[0] == '-' && arg != "-")) {
      return usage();
    } else {
      // A lone "-" also lands here and means standard input; if several paths are given, the last
      // one wins.
      scriptPath = arg;
    }
  }

  std::stringstream text;
  if (scriptPath == "-") {
    // Empty input sets the stream's fail bit, but str() still returns an empty script.
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
      std::cerr << "sysswap-headless: cannot read " << scriptPath << '\n';
      return 2;
    }
    text << in.rdbuf();
  }
  std::string error;
  if (!parseScript(text.str(), config.script, error)) {
    std::cerr << "sysswap-headless: " << error << '\n';
    return 2;
  }

  const HostDrives fromEnv = HostDrives::fromEnvironment();
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (fromEnv.isMapped(letter)) config.drives[letter] = fromEnv.hostRoot(letter);
  // An unset variable gets no entry at all, while one set to an empty string is passed on as
  // empty.
  for (const char* name : {"SYSSWAP", "COMSPEC"})
    if (const char* value = std::getenv(name)) config.environment[name] = value;

  HeadlessSession session(config, std::cout);
  // The outcome is not turned into an exit code: a completed run returns 0, and callers read the
  // transcript's last line instead.
  session.run();
  return 0;
}
