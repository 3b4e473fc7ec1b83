/*
 * Checks which path bases namesDevice takes for DOS device names, from a table of names and
 * verdicts.
 */
#include "runtime/command_line.h"

#include <gtest/gtest.h>

namespace {
struct DeviceCase {
  const char* base;
  bool device;
};

TEST(CommandLine, OnlyTheLastNameOfAPathDecidesWhetherItIsADevice) {
  // Letter case, a drive or directory before the name and an extension after it do not matter, so
  // C:\BOOT\con.bat is a device. CON\WORK is none, as its last name is WORK.
  const DeviceCase cases[] = {
      {"NUL", true},          {"CON", true},          {"AUX", true},
      {"PRN", true},          {"COM1", true},         {"COM2", true},
      {"COM3", true},         {"COM4", true},         {"LPT1", true},
      {"LPT2", true},         {"LPT3", true},         {"CLOCK$", true},
      {"clock$", true},       {"Lpt2.txt", true},     {"C:\\BOOT\\con.bat", true},
      {"A:aux", true},        {"C:/DOS/prn", true},   {"C:\\BOOT.X\\NUL.", true},
      {"", false},            {"C:\\", false},        {"C:\\.NUL", false},
      {"NULL", false},        {"NU", false},          {"COM5", false},
      {"LPT4", false},        {"CLOCK", false},       {"XCON", false},
      {"C:\\NUL\\BOOT", false}, {"CON\\WORK", false}, {"C:\\COM1X.BAT", false},
  };
  for (const DeviceCase& c : cases) EXPECT_EQ(namesDevice(Text(c.base)), c.device) << c.base;
}
}  // namespace
