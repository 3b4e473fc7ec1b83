// Whole-file byte operations on channels 1 and 2, closed again whatever happens.
#include "switching/file_bytes.h"

#include "runtime/runtime.h"

namespace {
constexpr int kFirst = 1;
constexpr int kSecond = 2;
constexpr unsigned kChunk = 128;
// A compare reads each file in pieces of half a chunk: it runs at the bottom of the switch's
// deepest stack, beneath the names of both files.
constexpr unsigned kCompareChunk = kChunk / 2;

// The four operations share one run on the channels: `first` is read on channel 1 unless the
// work only makes `second`, which is then written on channel 2 (read there for a comparison).
enum class Work : uint8_t { Count, Copy, Compare, MakeEmpty };

// What a run found.
struct Found {
  uint32_t counted;
  bool same;
  bool opened;  // `first` was opened
};

struct Job {
  Runtime& rt;
  Work work;
  const Text& first;
  const Text& second;
  Found& found;
};

void closeBoth(Runtime& rt) {
  rt.closeFile(kFirst);
  rt.closeFile(kSecond);
}

// Reads channel 1 to its end, counting the bytes and, when `copy`, writing them to channel 2.
uint32_t pump(Runtime& rt, bool copy) {
  char chunk[kChunk];
  uint32_t counted = 0;
  for (unsigned got = 1; got > 0; counted += got) {
    rt.readBytes(kFirst, chunk, kChunk, got);
    if (copy && got) rt.writeBytes(kSecond, chunk, got);
  }
  return counted;
}

// Reads may come in pieces of any size: each side is refilled when used up, and the files match
// when both end together.
bool streamsMatch(Runtime& rt) {
  char a[kCompareChunk], b[kCompareChunk];
  unsigned haveA = 0, atA = 0, haveB = 0, atB = 0;
  for (;;) {
    if (atA == haveA) {
      rt.readBytes(kFirst, a, kCompareChunk, haveA);
      atA = 0;
    }
    if (atB == haveB) {
      rt.readBytes(kSecond, b, kCompareChunk, haveB);
      atB = 0;
    }
    if (haveA == 0 || haveB == 0) return haveA == 0 && haveB == 0;
    while (atA < haveA && atB < haveB)
      if (a[atA++] != b[atB++]) return false;
  }
}

void work(Job& j) {
  Runtime& rt = j.rt;
  closeBoth(rt);
  if (j.work != Work::MakeEmpty) rt.openForReading(j.first, kFirst);
  j.found.opened = true;
  if (j.work == Work::Compare) {
    rt.openForReading(j.second, kSecond);
    j.found.same = streamsMatch(rt);
  } else if (j.work == Work::Count) {
    j.found.counted = pump(rt, false);
  } else {
    rt.openForWriting(j.second, kSecond);
    if (j.work == Work::Copy) pump(rt, true);
  }
  closeBoth(rt);
}

// Runs the work with both channels free; on a failure they are closed before it is handed back.
Status run(Runtime& rt, Work task, const Text& first, const Text& second, Found& found) {
  found = Found{};
  Job j{rt, task, first, second, found};
  const Status s = rt.attempt([&] { work(j); });
  if (s.failed()) rt.attempt([&] { closeBoth(rt); });
  return s;
}
}  // namespace

bool succeeded(const Status& status, const Text& subject, Text& what) {
  if (status.ok()) return true;
  what = subject;
  return succeededOn(status, what);
}

bool succeededOn(const Status& status, Text& what) {
  if (status.ok()) return true;
  what.append(": ");
  what.append(status.error());
  return false;
}

bool failedWith(const Status& status, const char* error) { return sameError(status.error(), error); }

bool isMissing(const Status& status) {
  return failedWith(status, dos_error::kFileNotFound) || failedWith(status, dos_error::kPathNotFound);
}

Status fileSize(Runtime& rt, const Text& path, uint32_t& size) {
  Found f;
  const Status s = run(rt, Work::Count, path, path, f);
  size = s.ok() ? f.counted : 0;
  return s;
}

Status fileThere(Runtime& rt, const Text& path, bool& there) {
  Found f;
  const Status s = run(rt, Work::Count, path, path, f);
  there = f.opened || !failedWith(s, dos_error::kFileNotFound);
  return there ? s : Status();
}

Status sameBytes(Runtime& rt, const Text& a, const Text& b, bool& same) {
  Found f;
  const Status s = run(rt, Work::Compare, a, b, f);
  same = s.ok() && f.same;
  return s;
}

Status copyBytes(Runtime& rt, const Text& from, const Text& to) {
  Found f;
  return run(rt, Work::Copy, from, to, f);
}

Status makeEmptyFile(Runtime& rt, const Text& path) {
  Found f;
  return run(rt, Work::MakeEmpty, path, path, f);
}

Status removeFileStatus(Runtime& rt, const Text& path) {
  return rt.attempt([&] { rt.removeFile(path); });
}

Status runCommandStatus(Runtime& rt, const Text& line) {
  return rt.attempt([&] { rt.runCommand(line); });
}
