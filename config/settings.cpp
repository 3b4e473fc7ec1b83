// Reading and writing the settings file.
#include "config/settings.h"

#include "runtime/runtime.h"

namespace {
// A save writes the new file under its own name and gives it the settings file's name only once
// it is complete; the previous file then stays under the kept name until the next save.
constexpr const char* kNewSettingsName = "SYSSWAP.$$$";
constexpr const char* kKeptSettingsName = "SYSSWAP.$$O";

// `path` made the file `name` in the home directory.
void placeInHome(const Settings& s, const char* name, Text& path) {
  path = s.homeDir;
  path.append(name);
}

Text inHome(const Settings& s, const char* name) {
  Text path;
  placeInHome(s, name, path);
  return path;
}

Status replaced(Runtime& rt, const Text& from, const Text& to) {
  return rt.attempt([&] { rt.replaceFile(from, to); });
}

// A save that cannot go on: what was written of the new file goes, and the failure is the
// settings file's.
[[noreturn]] void abandonSave(Runtime& rt, const Text& path, const Text& fresh, const Status& why) {
  rt.attempt([&] {
    rt.closeFile(kFirstChannel);
    rt.removeFile(fresh);
  });
  rt.fail(why.error(), FailedStep::Writing, path);
}

// The values in the order of the file's lines.
constexpr Text Settings::*kFileOrder[] = {&Settings::bootDrive,        &Settings::homeDir,
                                          &Settings::restartType,      &Settings::stackerInstalled,
                                          &Settings::bootDriveStacked, &Settings::stackerDir};
}  // namespace

bool settingsFileHolds(const Text& value) {
  // A blank at either end would be trimmed away on reading.
  if (value[0] == '"' || value[0] == ' ' || value.last() == ' ') return false;
  const char* c = value.c_str();
  for (unsigned i = 0; i < value.length(); ++i)
    if (c[i] == ',' || c[i] == '\r' || c[i] == '\n' || c[i] == '\x1A') return false;
  return true;
}

Text settingsPath(const Settings& settings) { return inHome(settings, kSettingsFileName); }

namespace {
// The settings file open on its channel. A function of its own, so that its paths are not on the
// stack while the values are read, nor the values while it opens the file.
__attribute__((noinline)) void openSettingsFile(Runtime& rt, const Settings& s) {
  rt.closeFile(kFirstChannel);
  const Text path = settingsPath(s);
  const Status opened = rt.attempt([&] { rt.openForReading(path, kFirstChannel); });
  if (opened.ok()) return;
  // Only a save stopped between its two renames leaves the new file without the settings
  // file: the previous file, whole under the kept name, is taken back. Without the new file
  // a missing settings file was deleted on purpose, and the kept one stays where it is.
  const Status stopped = rt.attempt([&rt, &s] {
    rt.openForReading(inHome(s, kNewSettingsName), kFirstChannel);
    rt.closeFile(kFirstChannel);
  });
  if (!isFileNotFound(opened.error()) || stopped.failed() ||
      replaced(rt, inHome(s, kKeptSettingsName), path).failed())
    rt.fail(opened.error(), FailedStep::Reading, path);
  rt.openForReading(path, kFirstChannel);
}

// The six values read from the open file. Read into a copy: the record changes only once all
// six are there.
__attribute__((noinline)) void readValues(Runtime& rt, Settings& s) {
  constexpr unsigned kValues = sizeof kFileOrder / sizeof kFileOrder[0];
  Text read[kValues];
  for (unsigned i = 0; i < kValues; ++i) rt.readItem(kFirstChannel, read[i]);
  rt.closeFile(kFirstChannel);
  for (unsigned i = 0; i < kValues; ++i) s.*kFileOrder[i] = read[i].trimmed();
}
}  // namespace

void readSettings(Runtime& rt, Settings& settings) {
  openSettingsFile(rt, settings);
  readValues(rt, settings);
}

void writeSettings(Runtime& rt, const Settings& s) {
  const Text path = settingsPath(s), fresh = inHome(s, kNewSettingsName);
  const Text kept = inHome(s, kKeptSettingsName);
  rt.closeFile(kFirstChannel);
  const Status written = rt.attempt([&] {
    rt.openForWriting(fresh, kFirstChannel);
    for (auto field : kFileOrder) rt.writeLine(kFirstChannel, s.*field);
    rt.closeFile(kFirstChannel);
  });
  if (written.failed()) abandonSave(rt, path, fresh, written);
  // DOS gives a file a name that is taken by deleting the other file first: were the new file
  // renamed onto the old one, a stop in between would leave neither. The previous file moves
  // aside first, so that at every moment one whole settings file has a name (start-up takes
  // the kept one back when the settings file itself is missing). It stays there afterwards:
  // deleting it would be one more step whose failure could only be hidden.
  const Status movedAside = replaced(rt, path, kept);
  if (movedAside.failed() && !isFileNotFound(movedAside.error()))
    abandonSave(rt, path, fresh, movedAside);
  const Status placed = replaced(rt, fresh, path);
  if (placed.failed()) {
    if (movedAside.ok()) replaced(rt, kept, path);
    abandonSave(rt, path, fresh, placed);
  }
}

bool saveSettings(Runtime& rt, const Settings& settings, Text& report) {
  const Status saved = rt.attempt([&] { writeSettings(rt, settings); });
  if (saved.ok()) return true;
  placeInHome(settings, kSettingsFileName, report);
  report.append(" cannot be written: ");
  report.append(saved.error());
  return false;
}
