// Console for DOS: cells in colour text memory at B800:0000, BIOS cursor, keyboard and tick clock.
// Relies on the shared writing rules of CellConsole, INT 10h, INT 16h, INT 2Fh and BIOS data.
#pragma once

#include "platform/cell_console.h"

class DosConsole final : public CellConsole {
 public:
  void setTextMode() override;
  void beep() override;
  bool readRawKey(RawKey& key) override;
  uint32_t clockMs() override;
  bool idle(Wait kind) override;
  // A child program moved the BIOS cursor: output goes on from where it left it.
  void takeCursorFromBios();

 protected:
  void putCell(int row, int column, uint8_t character, uint8_t attribute) override;
  void scrollTextArea(uint8_t attribute) override;
  void cursorMoved(int row, int column) override;

 private:
  uint32_t lastTicks_ = 0;  // tick count at the last reading
  uint32_t pastDays_ = 0;   // ticks of the midnights passed since then
};
