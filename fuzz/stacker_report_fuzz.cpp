// Fuzz target: the Stacker report search over any report bytes.
// Input: one byte for the boot drive letter, then the report.
#include "fuzz/fuzz_pc.h"
#include "switching/stacker_detection.h"

namespace {
constexpr const char* kReport = "C:\\BOOT\\STACKER.SWX";

// The report as the item reader can see it: up to a 1Ah, with the LFs (which it drops) taken out.
std::string visibleText(const std::string& report) {
  std::string out;
  for (char c : report) {
    if (c == '\x1A') break;
    if (c != '\n') out += c;
  }
  return out;
}

void detect(Program& p) { detectStackerHost(p); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzPc pc;
  const std::string report = bytesOf(data + 1, size - 1);
  pc.files.put(kReport, report);
  Settings& s = pc.program->settings;
  s.bootDrive = "";
  s.bootDrive.append(static_cast<char>(data[0]));
  s.homeDir = "C:\\BOOT\\";
  s.stackerInstalled = "Y";
  s.stackerDir = "C:\\STACKER\\";
  const Outcome outcome = pc.run(detect);
  require(!pc.files.isOpen(2), "the report is closed after the search");
  if (!outcome.message.empty()) {
    // Blanks or LFs after the last item: the item reader finds no item where it expected one.
    require(outcome.message.find(Text(dos_error::kInputPastEnd)) != 0,
            "a readable report fails only by ending in blanks");
    return 0;
  }
  require(pc.commands.lines.size() == 2 && pc.commands.lines[1] == "DEL STACKER.SWX >NUL",
          "the report is made, then deleted");
  // The host is one character, none for a 00h one (a boot drive refused as no letter anyway).
  Text host, bootLetter;
  if (pc.program->stackerHostDrive) host.append(pc.program->stackerHostDrive);
  if (s.bootDrive[0]) bootLetter.append(s.bootDrive[0]);
  const std::string drive(s.bootDrive.c_str(), s.bootDrive.length());
  const std::string target = "Drive " + drive + ": was drive ";
  const std::string visible = visibleText(report);
  if (visible.find(target) == std::string::npos)
    require(host == bootLetter, "without a match the boot drive's letter is the host");
  else if (host != bootLetter)
    require(visible.find(target + std::string(host.c_str(), host.length())) != std::string::npos,
            "the host letter is the character after the match");
  return 0;
}
