// MouseDriver for DOS: the resident driver behind interrupt 33h.
// Relies on the interrupt vector table at 0000:0000.
#pragma once

#include "platform/mouse_driver.h"

class DosMouse final : public MouseDriver {
 public:
  bool mouseDriverPresent() override;
  uint16_t mouseReset() override;
  void mouseHidePointer() override;
  uint16_t mouseButtons() override;
  int16_t mouseMotionY() override;
  int16_t mousePointerRow() override { return 0; }  // the program hides the pointer
};
