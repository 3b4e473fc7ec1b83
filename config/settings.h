// The six stored settings of an installation and their file SYSSWAP.DAT in the home directory.
#pragma once

#include "platform/text.h"

class Runtime;

struct Settings {
  Text bootDrive;
  Text homeDir;
  Text restartType;
  Text stackerInstalled;
  Text bootDriveStacked;
  Text stackerDir;
};

constexpr const char* kSettingsFileName = "SYSSWAP.DAT";
constexpr const char* kColdBoot = "Cold Boot";
constexpr const char* kWarmBoot = "Warm Boot";
constexpr const char* kStackerNotPresent = "Stacker Not Present Or Not Found";

// Whether the value, written as a line of the settings file, reads back as itself: no comma (it
// would end the item), no opening double quote, no line end or 1Ah, no blanks at either end.
bool settingsFileHolds(const Text& value);

// The settings file's full name: `homeDir` followed by SYSSWAP.DAT.
Text settingsPath(const Settings& settings);

// Reads the six values from the file named by the current `homeDir`; a missing file or one
// that ends before the sixth value is a failing step. A missing file is first taken back from
// where an interrupted save kept it.
void readSettings(Runtime& rt, Settings& settings);
// Writes the six values, one per line, to `homeDir` + SYSSWAP.DAT of the record written. The
// file is written beside the settings file (SYSSWAP.$$$) and takes its place only when
// complete, the previous file moving aside to SYSSWAP.$$O first: a save that fails leaves the
// previous file whole under its own name (and the failure goes to the trap in force).
void writeSettings(Runtime& rt, const Settings& settings);
// writeSettings with its failure handed back: false, and `report` says what failed (the settings
// file's name, " cannot be written: " and the error), for the screens that then go on.
bool saveSettings(Runtime& rt, const Settings& settings, Text& report);
