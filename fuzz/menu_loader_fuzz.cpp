// Fuzz target: the menu loader over any SYSSWAP.CFG bytes, read in chunks of any size, checked
// against a plain model of the line rules.
// Input: one byte for the read chunk size, then the file.
#include "config/menu_file.h"
#include "fuzz/fuzz_pc.h"
#include "runtime/command_line.h"

namespace {
// The lines of a DOS text: a CR ends a line (its LF with it) unless it follows an LF that is
// text; a 1Ah or the last byte ends the contents. Each line as a Text keeps its first 255 bytes.
std::vector<std::string> modelLines(const std::string& bytes, size_t& count) {
  const size_t end = bytes.find('\x1A') == std::string::npos ? bytes.size() : bytes.find('\x1A');
  std::vector<std::string> lines;
  count = 0;
  size_t i = 0;
  while (i < end) {
    std::string line;
    char previous = 0;
    while (i < end) {
      const char b = bytes[i++];
      if (b == '\r' && previous != '\n') {
        if (i < end && bytes[i] == '\n') ++i;
        break;
      }
      line += b;
      previous = b;
    }
    ++count;
    if (lines.size() < static_cast<size_t>(kMenuLineCapacity))
      lines.push_back(line.substr(0, kTextCapacity));
  }
  return lines;
}

std::string trimmedBlanks(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool same(const Text& text, const std::string& expected) {
  return text.length() == expected.size() && std::string(text.c_str(), text.length()) == expected;
}

void load(Program& p) { loadMenuFile(p.rt, p.menu); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzPc pc;
  pc.files.setReadChunk(data[0] % 130);
  const std::string bytes = bytesOf(data + 1, size - 1);
  pc.files.put(kMenuFileName, bytes);
  const Outcome outcome = pc.run(load);
  require(outcome.message.empty(), "an existing menu file always loads");
  require(!pc.files.isOpen(1), "the menu file is closed after the load");

  size_t count = 0;
  const std::vector<std::string> lines = modelLines(bytes, count);
  const Program& p = *pc.program;
  const int kept = static_cast<int>(lines.size());
  require(p.menu.count == kept / 3, "one entry for each complete group of three lines");
  require(p.menu.fileError == (kept % 3 != 0 || count > static_cast<size_t>(kMenuLineCapacity)),
          "the error flag is set for a partial group or lines beyond the table");
  for (int n = 1; n <= p.menu.count; ++n) {
    const MenuEntry& e = p.menu.entry(n);
    const std::string base = trimmedBlanks(lines[3 * n - 3]);
    require(same(e.fileBase.text(), base.substr(0, kMenuFileBaseCapacity)),
            "fileBase is its line trimmed, up to its capacity");
    const Text whole(base.c_str());
    if (base.find('\0') == std::string::npos)
      require(e.fileBaseUnsafe == !safeInCommand(whole) && e.fileBaseNamesDevice == namesDevice(whole),
              "what the base says is taken from all of it");
    require(same(e.title.text(), lines[3 * n - 2].substr(0, kMenuTitleCapacity)),
            "the title is its line as read, up to its capacity");
    require(same(e.note.text(), lines[3 * n - 1].substr(0, kMenuNoteCapacity)),
            "the note is its line as read, up to its capacity");
  }
  return 0;
}
