// Writing bytes to a DOS file handle (1: standard output, which the command line may redirect).
// Relies on interrupt.h.
#pragma once

#include "platform/dos/interrupt.h"

// AH=40h; the registers as DOS left them (carry: AX is the error; else AX bytes were written).
inline CpuRegisters writeToHandle(uint16_t handle, const char* data, unsigned length) {
  CpuRegisters r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = static_cast<uint16_t>(length);
  r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data));
  callInterrupt<0x21>(r);
  return r;
}

constexpr uint16_t kStandardOutput = 1;
