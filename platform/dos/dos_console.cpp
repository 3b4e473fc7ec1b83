// Console for DOS: direct writes to colour text memory, the BIOS cursor, the enhanced keyboard
// functions, the BIOS tick count as clock, the multiplex idle call and a halt while idle.
// Relies on far_memory.h, interrupt.h, key_translation.h and a colour (B800h) text screen.
#include "platform/dos/dos_console.h"

#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt.h"
#include "platform/dos/key_translation.h"

namespace {
constexpr uint16_t kTextMemory = 0xB800;
constexpr uint16_t kBiosData = 0x0040;
constexpr uint16_t kKeyboardState = 0x0017, kTickCount = 0x006C;
constexpr uint16_t kRowsLessOne = 0x0084;  // set by EGA and later adapters, 0 on older ones
constexpr uint32_t kTicksPerDay = 0x1800B0;
// 65536 / 1193182 s per tick, as a 16.16 fixed-point number of milliseconds.
constexpr uint64_t kMsPerTick16 = 3599591;
constexpr uint8_t kColourText80 = 0x03;
}  // namespace

void DosConsole::setTextMode() {
  const CpuRegisters mode = callInterrupt<0x10>(0x0F00);
  const uint8_t rowsLessOne = far_memory::readByte(kBiosData, kRowsLessOne);
  const bool is80x25Colour = (mode.ax & 0x7F) == kColourText80 && (mode.ax >> 8) == kColumns &&
                             (rowsLessOne == 0 || rowsLessOne == kRows - 1);
  if (!is80x25Colour) {
    issueInterrupt<0x10>(kColourText80);  // clears the screen and homes the cursor
    resyncCursor(1, 1);
  }
  CpuRegisters blink;
  blink.ax = 0x1003;
  blink.bx = 0x0001;  // bit 7 of an attribute blinks instead of brightening the background
  callInterrupt<0x10>(blink);
}

void DosConsole::putCell(int row, int column, uint8_t character, uint8_t attribute) {
  const uint16_t offset = static_cast<uint16_t>(((row - 1) * kColumns + (column - 1)) * 2);
  far_memory::writeWord(kTextMemory, offset, static_cast<uint16_t>(attribute << 8 | character));
}

void DosConsole::scrollTextArea(uint8_t attribute) {
  CpuRegisters r;
  r.ax = 0x0601;  // scroll up one row
  r.bx = static_cast<uint16_t>(attribute << 8);
  r.cx = 0x0000;                                               // row 0, column 0
  r.dx = static_cast<uint16_t>((kRows - 2) << 8 | (kColumns - 1));  // row 23, column 79
  callInterrupt<0x10>(r);
}

void DosConsole::cursorMoved(int row, int column) {
  bool zero;
  callInterruptInPlace<0x10>(0x0200, 0x0000,  // page 0
                             static_cast<uint16_t>((row - 1) << 8 | (column - 1)), zero);
}

void DosConsole::takeCursorFromBios() {
  const CpuRegisters r = callInterrupt<0x10>(0x0300);
  resyncCursor((r.dx >> 8) + 1, (r.dx & 0xFF) + 1);
}

void DosConsole::beep() {
  issueInterrupt<0x10>(0x0E07);  // the bell through the BIOS teletype: no cell changes
}

bool DosConsole::readRawKey(RawKey& key) {
  // The INTs in place: this is the bottom of the program's deepest paths, where every step
  // looks for keys.
  bool none;
  callInterruptInPlace<0x16>(0x1100, 0, 0, none);
  if (none) return false;
  const uint16_t biosKey = callInterruptInPlace<0x16>(0x1000, 0, 0, none);
  key = key_translation::translate(biosKey, far_memory::readByte(kBiosData, kKeyboardState));
  return true;
}

uint32_t DosConsole::clockMs() {
  // The BIOS sets the count back to 0 at midnight; each such step back is counted as a day.
  const uint32_t ticks = far_memory::readDword(kBiosData, kTickCount);
  if (ticks < lastTicks_) pastDays_ += kTicksPerDay;
  lastTicks_ = ticks;
  return static_cast<uint32_t>(((pastDays_ + ticks) * kMsPerTick16) >> 16);
}

bool DosConsole::idle(Wait) {
  issueInterrupt<0x2F>(0x1680);  // give the time slice back to a multitasker, if one runs
  // Nothing typed: halt until the next interrupt (a key, the mouse, the timer within 55 ms), so
  // that the processor, or the host of an emulator, rests instead of polling.
  if (callInterrupt<0x16>(0x1100).zero) asm volatile("sti\n\thlt" : : : "memory");
  return true;
}
