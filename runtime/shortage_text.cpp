// How the program tells of a drive or of memory that will not do, where several modules do.
#include "runtime/shortage_text.h"

void appendShortage(Text& out, uint32_t needed, uint32_t free) {
  out.append(" - ");
  out.appendNumber(needed);
  out.append(" bytes needed, ");
  out.appendNumber(free);
  out.append(" free");
}

void appendSameDrive(Text& out, char sameAs) {
  out.append(": is the same floppy drive as ");
  out.append(sameAs);
  out.append(':');
}
