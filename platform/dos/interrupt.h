// Calling a BIOS, DOS or driver interrupt with the general registers in and out.
// Relies on DS=ES=SS (the data segment of dos.ld): DS, ES and BP are kept across the call, as some
// BIOS and DOS functions change them and the compiled code assumes they stay.
#pragma once

#include <stdint.h>

struct CpuRegisters {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;  // flags as the interrupt returned them
  bool zero = false;
};

template <uint8_t Vector>
inline void callInterrupt(CpuRegisters& r) {
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "int %[vector]\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
        "=@ccc"(r.carry), "=@ccz"(r.zero)
      : [vector] "i"(Vector)
      : "memory");
}

// The common case: only AX given, the result registers wanted.
template <uint8_t Vector>
inline CpuRegisters callInterrupt(uint16_t ax) {
  CpuRegisters r;
  r.ax = ax;
  callInterrupt<Vector>(r);
  return r;
}
