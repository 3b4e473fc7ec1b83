// The program's state as a run starts: every field from the values it starts with, whatever the
// memory it is made in held (a field without an initialiser relies on the program's clearing).
#include "program/program.h"

#include <gtest/gtest.h>
#include <new>

#include "platform/virtual/memory_files.h"
#include "platform/virtual/virtual_pc.h"

namespace {
class NoInterpreter final : public CommandInterpreter {
 public:
  Status runCommand(const Text&) override { return Status(); }
};
}  // namespace

TEST(Program, StartsFromItsFirstValuesWhateverItsMemoryHeld) {
  VirtualConsole console;
  VirtualMouse mouse;
  VirtualMachine machine;
  MemoryFiles files;
  NoInterpreter interpreter;
  const Platform platform{console, interpreter, mouse, machine, files};
  MenuTable table;
  void* memory = ::operator new(sizeof(Program));
  // What an earlier use of the memory left, written so that the compiler keeps it although the
  // program is made over it.
  volatile unsigned char* bytes = static_cast<unsigned char*>(memory);
  for (size_t i = 0; i < sizeof(Program); ++i) bytes[i] = 0xA5;
  const Program& p = *new (memory) Program(platform, table);

  for (const Text* setting : {&p.settings.bootDrive, &p.settings.homeDir, &p.settings.restartType,
                              &p.settings.stackerInstalled, &p.settings.bootDriveStacked,
                              &p.settings.stackerDir})
    EXPECT_TRUE(setting->empty());
  EXPECT_EQ(p.menu.table, &table);
  EXPECT_EQ(p.menu.count, 0);
  EXPECT_FALSE(p.menu.fileError);
  EXPECT_FALSE(p.mousePresent);
  EXPECT_FALSE(p.menuDrawn);
  EXPECT_EQ(p.bootTypeFlag, 1);
  EXPECT_EQ(p.rebootFlag, 1);
  EXPECT_EQ(p.currentEntry, 1);
  EXPECT_EQ(p.chosenEntry, 0);
  EXPECT_EQ(p.mouseMotion, 0);
  EXPECT_FALSE(p.leftClickTaken);
  EXPECT_EQ(p.stackerHostDrive, 0);
  const Countdown& c = p.countdown;
  EXPECT_EQ(c.seconds, 0);
  EXPECT_FALSE(c.running);
  EXPECT_FALSE(c.over);
  EXPECT_EQ(c.endMs, 0u);
  EXPECT_EQ(c.keysAtStart, 0u);
  EXPECT_EQ(c.shown, 0);
  EXPECT_EQ(p.rt.outcome().files, Outcome::Files::Untouched);

  p.~Program();
  ::operator delete(memory);
}
