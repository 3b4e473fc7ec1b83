// Interface: the resident mouse driver (interrupt 33h).
// Relies on nothing; each call returns the register the caller reads.
#pragma once

#include <stdint.h>

class MouseDriver {
 public:
  // The interrupt 33h vector is not null and its handler does not start with IRET two bytes in.
  virtual bool mouseDriverPresent() = 0;
  virtual uint16_t mouseReset() = 0;  // function 0, returns AX (FFFFh: driver ready)
  virtual void mouseHidePointer() = 0;  // function 2
  virtual uint16_t mouseButtons() = 0;  // function 3, returns BX
  virtual int16_t mouseMotionY() = 0;   // function 0Bh, returns DX (mickeys since the last call)
  // The text row (1-25) under a pointer the user sees and places, 0 where no position is known:
  // a driver whose pointer is hidden gives only relative motion.
  virtual int16_t mousePointerRow() = 0;

 protected:
  ~MouseDriver() = default;
};
