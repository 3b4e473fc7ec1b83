// Fuzz target: the settings reader over any SYSSWAP.DAT bytes, read in chunks of any size.
// Input: one byte for the read chunk size, then the file.
#include "config/settings.h"
#include "fuzz/fuzz_pc.h"

namespace {
constexpr const char* kPath = "C:\\BOOT\\SYSSWAP.DAT";
constexpr const char* kUnread = "unread";

Text* field(Settings& s, int i) {
  Text* fields[] = {&s.bootDrive,        &s.homeDir,          &s.restartType,
                    &s.stackerInstalled, &s.bootDriveStacked, &s.stackerDir};
  return fields[i];
}

Status readStatus;
void readIt(Program& p) { readStatus = p.rt.attempt([&] { readSettings(p.rt, p.settings); }); }

Settings written;
void writeAndReadBack(Program& p) {
  written = p.settings;
  readStatus = p.rt.attempt([&] {
    writeSettings(p.rt, p.settings);
    readSettings(p.rt, p.settings);
  });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzPc pc;
  pc.files.setReadChunk(data[0] % 130);
  pc.files.put(kPath, bytesOf(data + 1, size - 1));
  Settings& s = pc.program->settings;
  for (int i = 0; i < 6; ++i) *field(s, i) = kUnread;
  s.homeDir = "C:\\BOOT\\";
  pc.run(readIt);
  require(!pc.files.isOpen(1), "the settings file is closed after the read");
  if (readStatus.failed()) {
    require(Text(readStatus.error()) == dos_error::kInputPastEnd,
            "an existing settings file fails only by ending early");
    require(s.homeDir == "C:\\BOOT\\" && s.bootDrive == kUnread && s.stackerDir == kUnread,
            "a failed read changes no setting");
    return 0;
  }
  bool writable = true;
  for (int i = 0; i < 6; ++i) {
    const Text& v = *field(s, i);
    require(v == v.trimmed(), "every value is trimmed");
    for (unsigned k = 0; k < v.length(); ++k)
      require(v[k] != '\r' && v[k] != '\n' && v[k] != 0x1A, "no line end or 1Ah inside a value");
    writable = writable && settingsFileHolds(v);
  }
  // A home directory with a 00h byte names no file (DOS would take the name before it).
  if (writable && s.homeDir.contains('\0')) {
    pc.run(writeAndReadBack);
    require(readStatus.failed() && Text(readStatus.error()) == dos_error::kBadFileName,
            "a home directory holding 00h is refused as a name");
    return 0;
  }
  // What the writer writes, the reader reads back unchanged.
  if (writable) {
    pc.run(writeAndReadBack);
    require(readStatus.ok(), "a written settings file reads back");
    for (int i = 0; i < 6; ++i)
      require(*field(s, i) == *field(written, i), "a written settings file reads back the same");
  }
  return 0;
}
