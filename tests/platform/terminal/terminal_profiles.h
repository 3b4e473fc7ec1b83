// Test helper: terminal profiles read from the system's terminfo entries, as sysswap reads them.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/terminal/terminal_profile.h"

inline TerminalProfile profileOf(const char* term, bool utf8 = true) {
  TerminalProfile profile;
  std::string error;
  EXPECT_TRUE(loadTerminalProfile(term, 1, utf8, profile, error)) << term << ": " << error;
  return profile;
}
