// Far memory access for the DOS programs: bytes, words and dwords in any segment (BIOS data,
// text memory, the PSP). Relies on a 386: FS, which the compiler never uses, is loaded each time.
#pragma once

#include <stdint.h>

namespace far_memory {

inline uint8_t readByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset)));
  return value;
}

inline uint16_t readWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset)));
  return value;
}

// One instruction, so an interrupt cannot update the value halfway through the read.
inline uint32_t readDword(uint16_t segment, uint16_t offset) {
  uint32_t value;
  asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset)));
  return value;
}

inline void writeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b1, %%fs:(%2)"
               :
               : "r"(segment), "q"(value), "r"(static_cast<uint32_t>(offset))
               : "memory");
}

inline void writeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%2)"
               :
               : "r"(segment), "r"(value), "r"(static_cast<uint32_t>(offset))
               : "memory");
}

// The program's two segments (see dos.ld): the code lies in the PSP's segment, behind the PSP;
// data, .bss and stack have the segment in DS, ES and SS.
inline uint16_t pspSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

inline uint16_t dataSegment() {
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

}  // namespace far_memory
