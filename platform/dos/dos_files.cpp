// TextFile for DOS: open, create, read, write and close through DOS handles, with the DOS error
// codes turned into the failure names of platform/status.h.
// Relies on interrupt.h; a disk error the critical-error handler failed is named by AH=59h.
#include "platform/dos/dos_files.h"

#include "platform/dos/dos_output.h"
#include "platform/dos/interrupt.h"

namespace {
constexpr uint16_t kFailedByCriticalError = 0x53;
constexpr uint16_t kAccessDenied = 0x05;
constexpr uint16_t kNoSuchFile = 0x02;
constexpr uint16_t kNoSuchDrive = 0xFFFF;  // AH=36h's answer for a drive that is not there

// The DOS error code (AX after a call with CF set) as the program names it.
Status dosFailure(uint16_t code) {
  // After the critical-error handler's Fail, MS-DOS returns 53h and FreeDOS 05h; either way
  // AH=59h then names the disk error (a genuine 05h stays 05h there).
  if (code == kFailedByCriticalError || code == kAccessDenied) {
    CpuRegisters extended;
    extended.ax = 0x5900;  // get extended error: what the critical-error handler was told
    callInterrupt<0x21>(extended);
    code = extended.ax;
  }
  switch (code) {
    case 0x01: return Status::failure(dos_error::kIllegalFunctionCall);
    case 0x02: return Status::failure(dos_error::kFileNotFound);
    case 0x03:
    case 0x0F: return Status::failure(dos_error::kPathNotFound);  // 0Fh: no such drive
    case 0x04: return Status::failure(dos_error::kTooManyFiles);
    case 0x05:
    case 0x0C:
    case 0x20:
    case 0x21: return Status::failure(dos_error::kPermissionDenied);  // also sharing, locks
    case 0x08: return Status::failure(dos_error::kOutOfMemory);
    case 0x13: return Status::failure(dos_error::kDiskWriteProtected);
    case 0x15: return Status::failure(dos_error::kDiskNotReady);
    case 0x27: return Status::failure(dos_error::kDiskFull);
    default: return Status::failure(dos_error::kDeviceIoError);  // seek, CRC, sector, media...
  }
}

uint16_t address(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// One INT 21h call on a path (DS:DX) with AX and CX given.
CpuRegisters pathCall(uint16_t ax, const char* path, uint16_t cx = 0) {
  CpuRegisters r;
  r.ax = ax;
  r.cx = cx;
  r.dx = address(path);
  callInterrupt<0x21>(r);
  return r;
}

void closeHandle(uint16_t handle) {
  CpuRegisters r;
  r.ax = 0x3E00;
  r.bx = handle;
  callInterrupt<0x21>(r);
}
}  // namespace

uint16_t DosFiles::handleOf(int channel) const {
  return channel >= 1 && channel <= kChannelCount ? handles_[channel - 1] : kClosed;
}

Status DosFiles::open(const Text& path, int channel, uint16_t function) {
  if (channel < 1 || channel > kChannelCount)
    return Status::failure(dos_error::kIllegalFunctionCall);
  if (handles_[channel - 1] != kClosed) return Status::failure(dos_error::kFileAlreadyOpen);
  CpuRegisters r;
  r.ax = function;
  r.cx = 0;  // a created file gets no attributes
  r.dx = address(path.c_str());
  callInterrupt<0x21>(r);
  if (r.carry) return dosFailure(r.ax);
  handles_[channel - 1] = r.ax;
  return Status();
}

Status DosFiles::openForReading(const Text& path, int channel) {
  return open(path, channel, 0x3D00);
}

Status DosFiles::openForWriting(const Text& path, int channel) {
  return open(path, channel, 0x3C00);
}

Status DosFiles::read(int channel, char* buffer, unsigned capacity, unsigned& got) {
  got = 0;
  const uint16_t handle = handleOf(channel);
  if (handle == kClosed) return Status::failure(dos_error::kIllegalFunctionCall);
  CpuRegisters r;
  r.ax = 0x3F00;
  r.bx = handle;
  r.cx = static_cast<uint16_t>(capacity);
  r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(buffer));
  callInterrupt<0x21>(r);
  if (r.carry) return dosFailure(r.ax);
  got = r.ax;
  return Status();
}

Status DosFiles::write(int channel, const char* data, unsigned length) {
  const uint16_t handle = handleOf(channel);
  if (handle == kClosed) return Status::failure(dos_error::kIllegalFunctionCall);
  if (length == 0) return Status();  // a write of 0 bytes would cut the file off here
  const CpuRegisters r = writeToHandle(handle, data, length);
  if (r.carry) return dosFailure(r.ax);
  if (r.ax < length) return Status::failure(dos_error::kDiskFull);
  return Status();
}

Status DosFiles::closeFile(int channel) {
  const uint16_t handle = handleOf(channel);
  if (handle == kClosed) return Status();
  handles_[channel - 1] = kClosed;
  CpuRegisters r;
  r.ax = 0x3E00;
  r.bx = handle;
  callInterrupt<0x21>(r);
  // Closing writes out what DOS still buffers, so a full disk may show only here.
  return r.carry ? dosFailure(r.ax) : Status();
}

Status DosFiles::checkWritable(const Text& path) {
  // Opened for writing only (AX=3D01h): nothing is cut, and a read-only file says so here.
  CpuRegisters r = pathCall(0x3D01, path.c_str());
  if (r.carry && r.ax != kNoSuchFile) return dosFailure(r.ax);
  if (!r.carry) closeHandle(r.ax);
  // Opening writes nothing to the disk; a file DOS makes with a name of its own (AH=5Ah) in the
  // same directory does, so a write-protected or full disk fails here, before any COPY.
  char scratch[kTextCapacity + 14];
  unsigned keep = 0;
  for (unsigned i = 0; i < path.length(); ++i)
    if (path[i] == '\\' || path[i] == ':') keep = i + 1;
  for (unsigned i = 0; i < keep; ++i) scratch[i] = path[i];
  scratch[keep] = 0;
  r = pathCall(0x5A00, scratch);
  if (r.carry) return dosFailure(r.ax);
  closeHandle(r.ax);
  r = pathCall(0x4100, scratch);
  return r.carry ? dosFailure(r.ax) : Status();
}

Status DosFiles::driveSpace(char drive, DriveSpace& space) {
  space = DriveSpace();
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
  if (drive < 'A' || drive > 'Z') return Status::failure(dos_error::kInvalidDrive);
  CpuRegisters r;
  r.ax = 0x3600;
  r.dx = static_cast<uint16_t>(drive - 'A' + 1);
  callInterrupt<0x21>(r);
  if (r.ax == kNoSuchDrive) return Status::failure(dos_error::kInvalidDrive);
  // AX sectors per cluster, BX free clusters, CX bytes per sector.
  space.clusterBytes = static_cast<uint32_t>(r.ax) * r.cx;
  space.freeBytes = space.clusterBytes * r.bx;
  return Status();
}

Status DosFiles::removeFile(const Text& path) {
  const CpuRegisters r = pathCall(0x4100, path.c_str());
  return r.carry ? dosFailure(r.ax) : Status();
}

Status DosFiles::replaceFile(const Text& from, const Text& to) {
  // DOS renames only onto a free name (AH=56h, DS:DX old, ES:DI new; ES is DS here).
  CpuRegisters r = pathCall(0x4100, to.c_str());
  if (r.carry && r.ax != kNoSuchFile) return dosFailure(r.ax);
  r = CpuRegisters();
  r.ax = 0x5600;
  r.dx = address(from.c_str());
  r.di = address(to.c_str());
  callInterrupt<0x21>(r);
  return r.carry ? dosFailure(r.ax) : Status();
}
