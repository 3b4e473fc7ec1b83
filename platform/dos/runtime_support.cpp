// Runtime support of the freestanding DOS programs: the memory functions and hooks the
// compiler calls. Relies on DF=0 (the start-up code clears it; the compiler keeps it so).
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
  void* result = destination;
  asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
  return result;
}

void* memmove(void* destination, const void* source, size_t count) {
  if (destination <= source) return memcpy(destination, source, count);
  // Overlapping with the source below: copy from the end down.
  void* result = destination;
  const char* from = static_cast<const char*>(source) + count - 1;
  char* to = static_cast<char*>(destination) + count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
  return result;
}

void* memset(void* destination, int value, size_t count) {
  void* result = destination;
  asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
  return result;
}

int memcmp(const void* a, const void* b, size_t count) {
  const uint8_t* x = static_cast<const uint8_t*>(a);
  const uint8_t* y = static_cast<const uint8_t*>(b);
  for (; count; --count, ++x, ++y)
    if (*x != *y) return *x < *y ? -1 : 1;
  return 0;
}

// A pure virtual call is a fault of the program: end it with status 255 rather than jump to 0.
void __cxa_pure_virtual() {
  asm volatile("movw $0x4CFF, %ax\n\tint $0x21");
  __builtin_unreachable();
}

}  // extern "C"
