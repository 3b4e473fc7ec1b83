// Building command lines from settings and menu values.
#include "app/command_line.h"

bool safeInCommand(const Text& value) {
  for (unsigned i = 0; i < value.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c <= ' ' || c == 0x7F) return false;
    switch (c) {
      case '<': case '>': case '|': case '&': case '^': case '"': return false;
      default: break;
    }
  }
  return true;
}
