// How the program tells of room on a drive or of memory that is too little.
#include "runtime/shortage_text.h"

void appendShortage(Text& out, uint32_t needed, uint32_t free) {
  out.append(" - ");
  out.appendNumber(needed);
  out.append(" bytes needed, ");
  out.appendNumber(free);
  out.append(" free");
}
