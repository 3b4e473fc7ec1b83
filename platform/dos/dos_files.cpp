// TextFile for DOS: open, create, read, write and close through DOS handles, with the DOS error
// codes turned into the failure names of platform/status.h.
// Relies on interrupt.h; a disk error the critical-error handler failed is named by AH=59h.
#include "platform/dos/dos_files.h"

#include "platform/dos/interrupt.h"

namespace {
constexpr uint16_t kFailedByCriticalError = 0x53;

// The DOS error code (AX after a call with CF set) as the program names it.
Status dosFailure(uint16_t code) {
  if (code == kFailedByCriticalError) {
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
  r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(path.c_str()));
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
  CpuRegisters r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = static_cast<uint16_t>(length);
  r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data));
  callInterrupt<0x21>(r);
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
