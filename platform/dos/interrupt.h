// Calling a BIOS, DOS or driver interrupt with the general registers in and out.
// Relies on interrupt.S, which keeps DS, ES and BP across the call, as some BIOS and DOS
// functions change them and the compiled code assumes they stay.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct CpuRegisters {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;  // flags as the interrupt returned them
  bool zero = false;
};

// The vectors the program calls: video, keyboard, DOS, multiplex and mouse driver.
constexpr bool isCalledVector(uint8_t vector) {
  return vector == 0x10 || vector == 0x16 || vector == 0x21 || vector == 0x2F || vector == 0x33;
}

// INT takes its vector as an immediate: interrupt.S has the instruction of each of
// isCalledVector's vectors, and one copy of the register load and store around them.
extern "C" __attribute__((regparm(3))) void callInterruptVector(uint8_t vector, CpuRegisters& r);
static_assert(offsetof(CpuRegisters, di) == 10 && offsetof(CpuRegisters, carry) == 12 &&
                  offsetof(CpuRegisters, zero) == 13,
              "interrupt.S reads and writes the record by these offsets");

// Only AX given, the result registers wanted: one copy of that set-up too.
__attribute__((noinline)) inline CpuRegisters callInterruptVector(uint8_t vector, uint16_t ax) {
  CpuRegisters r;
  r.ax = ax;
  callInterruptVector(vector, r);
  return r;
}

// Only AX given, nothing wanted back: the callers keep no register record of their own.
__attribute__((noinline)) inline void issueInterruptVector(uint8_t vector, uint16_t ax) {
  callInterruptVector(vector, ax);
}

template <uint8_t Vector>
__attribute__((always_inline)) inline void callInterrupt(CpuRegisters& r) {
  static_assert(isCalledVector(Vector), "callInterruptVector has no instruction for this vector");
  callInterruptVector(Vector, r);
}

// The common case: only AX given, the result registers wanted.
template <uint8_t Vector>
__attribute__((always_inline)) inline CpuRegisters callInterrupt(uint16_t ax) {
  static_assert(isCalledVector(Vector), "callInterruptVector has no instruction for this vector");
  return callInterruptVector(Vector, ax);
}

// Only AX given, the result not wanted.
template <uint8_t Vector>
__attribute__((always_inline)) inline void issueInterrupt(uint16_t ax) {
  static_assert(isCalledVector(Vector), "callInterruptVector has no instruction for this vector");
  issueInterruptVector(Vector, ax);
}

// AX, BX and DX given, AX and the zero flag wanted, with the INT written in place: for the BIOS
// calls at the bottom of the deepest paths (a key looked for at every step, the cursor moved for
// every text written), which then need neither a register record nor a call of interrupt.S
// beneath them. Kept as callInterruptVector keeps them: EBP, DS and ES here, EBX, ECX, EDX,
// ESI and EDI by the compiler, told that the call may change them.
template <uint8_t Vector>
__attribute__((always_inline)) inline uint16_t callInterruptInPlace(uint16_t ax, uint16_t bx,
                                                                    uint16_t dx, bool& zero) {
  static_assert(isCalledVector(Vector), "an interrupt the program does not call");
  uint32_t a = ax, b = bx, d = dx;
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "int %[vector]\n\t"
      "popw %%es\n\t"  // POP keeps the flags of the interrupt
      "popw %%ds\n\t"
      "popl %%ebp"
      : "+a"(a), "+b"(b), "+d"(d), "=@ccz"(zero)
      : [vector] "i"(Vector)
      : "ecx", "esi", "edi", "memory");
  return static_cast<uint16_t>(a);
}
