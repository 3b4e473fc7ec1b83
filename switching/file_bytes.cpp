// Whole-file byte operations on channels 1 and 2, closed again whatever happens.
#include "switching/file_bytes.h"

#include "runtime/runtime.h"

namespace {
constexpr unsigned kChunk = 128;
// A compare reads each file in pieces of half a chunk: it runs at the bottom of the switch's
// deepest stack, beneath the names of both files.
constexpr unsigned kCompareChunk = kChunk / 2;

// What an operation found.
struct Found {
  uint32_t counted;
  bool same;
  bool opened;  // `first` was opened
};

// One operation: its step on the channels, run by onChannels(), and its files: `first` is read on
// channel 1, `second` is written on channel 2 (read there for a comparison).
struct Operation {
  void (*step)(Runtime& rt, const Operation& o);
  const Text& first;
  const Text& second;
  Found& found;
};

void closeBoth(Runtime& rt) {
  rt.closeFile(kFirstChannel);
  rt.closeFile(kSecondChannel);
}

// Reads channel 1 to its end, counting the bytes and, when `copy`, writing them to channel 2.
uint32_t pump(Runtime& rt, bool copy) {
  char chunk[kChunk];
  uint32_t counted = 0;
  for (unsigned got = 1; got > 0; counted += got) {
    rt.readBytes(kFirstChannel, chunk, kChunk, got);
    if (copy && got) rt.writeBytes(kSecondChannel, chunk, got);
  }
  return counted;
}

// Reads may come in pieces of any size: each side is refilled when used up, and the files match
// when both end together. Out of line: its two pieces are then on the stack only while a compare
// runs, not beneath the chunk of every count and copy.
__attribute__((noinline)) bool streamsMatch(Runtime& rt) {
  char a[kCompareChunk], b[kCompareChunk];
  unsigned haveA = 0, atA = 0, haveB = 0, atB = 0;
  for (;;) {
    if (atA == haveA) {
      rt.readBytes(kFirstChannel, a, kCompareChunk, haveA);
      atA = 0;
    }
    if (atB == haveB) {
      rt.readBytes(kSecondChannel, b, kCompareChunk, haveB);
      atB = 0;
    }
    if (haveA == 0 || haveB == 0) return haveA == 0 && haveB == 0;
    while (atA < haveA && atB < haveB)
      if (a[atA++] != b[atB++]) return false;
  }
}

// The operations' steps: each opens the files it uses, onChannels() closes them.
void count(Runtime& rt, const Operation& o) {
  rt.openForReading(o.first, kFirstChannel);
  o.found.opened = true;
  o.found.counted = pump(rt, false);
}

void compare(Runtime& rt, const Operation& o) {
  rt.openForReading(o.first, kFirstChannel);
  rt.openForReading(o.second, kSecondChannel);
  o.found.same = streamsMatch(rt);
}

void copy(Runtime& rt, const Operation& o) {
  rt.openForReading(o.first, kFirstChannel);
  rt.openForWriting(o.second, kSecondChannel);
  pump(rt, true);
}

void makeEmpty(Runtime& rt, const Operation& o) { rt.openForWriting(o.second, kSecondChannel); }

// Runs `step` with both channels free and closes them after it; on a failure they are closed
// before it is handed back.
Status onChannels(Runtime& rt, void (*step)(Runtime&, const Operation&), const Text& first,
                  const Text& second, Found& found) {
  found = Found{};
  const Operation o{step, first, second, found};
  const Status s = rt.attempt([&] {
    closeBoth(rt);
    o.step(rt, o);
    closeBoth(rt);
  });
  if (s.failed()) rt.attempt([&] { closeBoth(rt); });
  return s;
}
}  // namespace

bool okOrTold(const Status& status, const Text& subject, Text& what) {
  if (status.ok()) return true;
  what = subject;
  return okOrTold(status, what);
}

bool okOrTold(const Status& status, Text& what) {
  if (status.ok()) return true;
  what.append(": ");
  what.append(status.error());
  return false;
}

Status fileSize(Runtime& rt, const Text& path, uint32_t& size) {
  Found f;
  const Status s = onChannels(rt, count, path, path, f);
  size = s.ok() ? f.counted : 0;
  return s;
}

Status fileThere(Runtime& rt, const Text& path, bool& there) {
  Found f;
  const Status s = onChannels(rt, count, path, path, f);
  there = f.opened || !isFileNotFound(s.error());
  return there ? s : Status();
}

Status sameBytes(Runtime& rt, const Text& a, const Text& b, bool& same) {
  Found f;
  const Status s = onChannels(rt, compare, a, b, f);
  same = s.ok() && f.same;
  return s;
}

Status copyBytes(Runtime& rt, const Text& from, const Text& to) {
  Found f;
  return onChannels(rt, copy, from, to, f);
}

Status makeEmptyFile(Runtime& rt, const Text& path) {
  Found f;
  return onChannels(rt, makeEmpty, path, path, f);
}

Status removeFileStatus(Runtime& rt, const Text& path) {
  return rt.attempt([&] { rt.removeFile(path); });
}

Status runCommandStatus(Runtime& rt, const Text& line) {
  return rt.attempt([&] { rt.runCommand(line); });
}
