// Whole-file byte operations on channels 1 and 2, closed again whatever happens.
#include "switching/file_bytes.h"

#include "runtime/runtime.h"

namespace {
constexpr int kFirst = 1;
constexpr int kSecond = 2;
constexpr unsigned kChunk = 128;

void closeBoth(Runtime& rt) {
  rt.closeFile(kFirst);
  rt.closeFile(kSecond);
}

// Runs `body` with both channels free; on a failure they are closed before it is handed back.
template <class Body>
Status onBothChannels(Runtime& rt, Body body) {
  const Status s = rt.attempt([&] {
    closeBoth(rt);
    body();
    closeBoth(rt);
  });
  if (s.failed()) rt.attempt([&] { closeBoth(rt); });
  return s;
}

// Reads may come in pieces of any size: each side is refilled when used up, and the files match
// when both end together.
bool streamsMatch(Runtime& rt) {
  char a[kChunk], b[kChunk];
  unsigned haveA = 0, atA = 0, haveB = 0, atB = 0;
  for (;;) {
    if (atA == haveA) {
      rt.readBytes(kFirst, a, kChunk, haveA);
      atA = 0;
    }
    if (atB == haveB) {
      rt.readBytes(kSecond, b, kChunk, haveB);
      atB = 0;
    }
    if (haveA == 0 || haveB == 0) return haveA == 0 && haveB == 0;
    while (atA < haveA && atB < haveB)
      if (a[atA++] != b[atB++]) return false;
  }
}
}  // namespace

Text failureText(const Text& subject, const Status& failure) {
  Text text(subject);
  text.append(": ");
  text.append(failure.error());
  return text;
}

bool isMissing(const Status& status) {
  if (status.ok()) return false;
  const Text why(status.error());
  return why == dos_error::kFileNotFound || why == dos_error::kPathNotFound;
}

Status fileSize(Runtime& rt, const Text& path, uint32_t& size) {
  size = 0;
  uint32_t counted = 0;
  const Status s = onBothChannels(rt, [&] {
    rt.openForReading(path, kFirst);
    char chunk[kChunk];
    for (unsigned got = 1; got > 0; counted += got) rt.readBytes(kFirst, chunk, kChunk, got);
  });
  if (s.ok()) size = counted;
  return s;
}

Status sameBytes(Runtime& rt, const Text& a, const Text& b, bool& same) {
  same = false;
  bool match = false;
  const Status s = onBothChannels(rt, [&] {
    rt.openForReading(a, kFirst);
    rt.openForReading(b, kSecond);
    match = streamsMatch(rt);
  });
  if (s.ok()) same = match;
  return s;
}

Status copyBytes(Runtime& rt, const Text& from, const Text& to) {
  return onBothChannels(rt, [&] {
    rt.openForReading(from, kFirst);
    rt.openForWriting(to, kSecond);
    char chunk[kChunk];
    for (unsigned got = 1; got > 0;) {
      rt.readBytes(kFirst, chunk, kChunk, got);
      if (got) rt.writeBytes(kSecond, chunk, got);
    }
  });
}

Status makeEmptyFile(Runtime& rt, const Text& path) {
  return onBothChannels(rt, [&] { rt.openForWriting(path, kSecond); });
}
