// Reading and writing the settings file.
#include "config/settings.h"

#include "app/program.h"

namespace {
constexpr int kSettingsChannel = 1;

Text* fieldsInFileOrder(Settings& s, int index) {
  Text* fields[] = {&s.bootDrive,        &s.homeDir,          &s.restartType,
                    &s.stackerInstalled, &s.bootDriveStacked, &s.stackerDir};
  return fields[index];
}
constexpr int kFieldCount = 6;
}  // namespace

bool settingsFileHolds(const Text& value) {
  return !value.contains(',') && value[0] != '"' && !value.contains('\r') &&
         !value.contains('\n') && !value.contains('\x1A') && value == value.trimmed();
}

Text settingsPath(const Settings& settings) {
  Text path(settings.homeDir);
  path.append(kSettingsFileName);
  return path;
}

void readSettings(Program& program) {
  Runtime& rt = program.rt;
  Settings& s = program.settings;
  rt.closeFile(kSettingsChannel);
  rt.openForReading(settingsPath(s), kSettingsChannel);
  // Read into a copy: the record changes only once all six values are there.
  Settings read;
  for (int i = 0; i < kFieldCount; ++i) rt.readItem(kSettingsChannel, *fieldsInFileOrder(read, i));
  rt.closeFile(kSettingsChannel);
  for (int i = 0; i < kFieldCount; ++i)
    *fieldsInFileOrder(s, i) = fieldsInFileOrder(read, i)->trimmed();
}

void writeSettings(Program& program) {
  Runtime& rt = program.rt;
  Settings& s = program.settings;
  rt.closeFile(kSettingsChannel);
  rt.openForWriting(settingsPath(s), kSettingsChannel);
  for (int i = 0; i < kFieldCount; ++i) rt.writeLine(kSettingsChannel, *fieldsInFileOrder(s, i));
  rt.closeFile(kSettingsChannel);
}
