// sysswap-headless: runs SysSWAP on the virtual PC from a script and prints a transcript.
// Drives and the DOS environment come from this process's environment.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/headless_session.h"


namespace {
int usage() {
  std::cerr << "usage: sysswap-headless [--mouse none|iret|noreset|present] [SCRIPT | -]\n"
               "Drives from SYSSWAP_DRIVE_<letter>=DIR; DOS environment SYSSWAP and COMSPEC.\n";
  return 2;
}

bool mouseModel(const std::string& name, VirtualMouse::Model& model) {
  if (name == "none") model = VirtualMouse::Model::None;
  else if (name == "iret") model = VirtualMouse::Model::Iret;
  else if (name == "noreset") model = VirtualMouse::Model::NoReset;
  else if (name == "present") model = VirtualMouse::Model::Present;
  else return false;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  HeadlessConfig config;
  std::string scriptPath = "-";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mouse" && i + 1 < argc) {
      if (!mouseModel(argv[++i], config.mouse)) return usage();
    } else if (arg.rfind("--mouse=", 0) == 0) {
      if (!mouseModel(arg.substr(8), config.mouse)) return usage();
    } else if (arg == "-h" || arg == "--help" || (arg[0] == '-' && arg != "-")) {
      return usage();
    } else {
      scriptPath = arg;
    }
  }

  std::stringstream text;
  if (scriptPath == "-") {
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
  for (const char* name : {"SYSSWAP", "COMSPEC"})
    if (const char* value = std::getenv(name)) config.environment[name] = value;

  HeadlessSession session(config, std::cout);
  session.run();
  return 0;
}
