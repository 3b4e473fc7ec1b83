// TextFile for DOS: open, create, read, write and close through DOS handles, with the DOS error
// codes turned into the failure names of platform/status.h.
// Relies on interrupt.h; a disk error the critical-error handler failed is named by AH=59h.
#include "platform/dos/dos_files.h"

#include "platform/dos/dos_output.h"
#include "platform/dos/dos_probes.h"
#include "platform/dos/interrupt.h"

namespace {
constexpr uint16_t kFailedByCriticalError = 0x53;
constexpr uint16_t kAccessDenied = 0x05;
constexpr uint16_t kNoSuchFile = 0x02;
constexpr uint16_t kTooManyOpen = 0x04;
constexpr uint16_t kInvalidDrive = 0x0F;
constexpr uint16_t kNoDirectoryEntry = 0x52;
constexpr uint16_t kMadeHere = 0xFFFF;  // probeWritable made the file
constexpr uint16_t kAtMaking = 0x8000;  // probeWritable failed making it

// DOS error codes and the names the program gives them; any other code is a disk fault (seek,
// CRC, sector, media...) named "Device I/O error".
struct __attribute__((packed)) ErrorName {  // packed: 5 bytes an entry, not 8
  uint8_t code;
  const char* name;
};
const ErrorName kErrorNames[] = {
    {0x01, dos_error::kIllegalFunctionCall},
    {0x02, dos_error::kFileNotFound},
    {0x03, dos_error::kPathNotFound},
    {0x0F, dos_error::kPathNotFound},  // no such drive
    {0x04, dos_error::kTooManyFiles},
    {0x05, dos_error::kPermissionDenied},
    {0x0C, dos_error::kPermissionDenied},
    {0x20, dos_error::kPermissionDenied},  // sharing violation
    {0x21, dos_error::kPermissionDenied},  // lock violation
    {0x08, dos_error::kOutOfMemory},
    {0x13, dos_error::kDiskWriteProtected},
    {0x15, dos_error::kDiskNotReady},
    {0x27, dos_error::kDiskFull},
    {0x52, dos_error::kDirectoryFull},
};

// The DOS error code (AX after a call with CF set, kAtMaking added by probeWritable) as the
// program names it.
const char* dosFailure(uint16_t code) {
  const uint16_t making = code & kAtMaking;
  code ^= making;
  // After the critical-error handler's Fail, MS-DOS returns 53h and FreeDOS 05h; either way
  // AH=59h then names the disk error (a genuine 05h stays 05h there).
  if (code == kFailedByCriticalError || code == kAccessDenied)
    code = callInterrupt<0x21>(0x5900).ax;  // get extended error: what the handler was told
  // DOS has no rights on a directory: a new name is refused only for want of a directory entry,
  // by MS-DOS as access denied, by FreeDOS as too many open files (measured in a full root; the
  // program holds no handle while it makes one).
  if (making && (code == kAccessDenied || code == kTooManyOpen)) code = kNoDirectoryEntry;
  for (const ErrorName& e : kErrorNames)
    if (e.code == code) return e.name;
  return dos_error::kDeviceIoError;
}

// The failure a result of fileCall names (the carry in its high word), null for a success. The
// file functions work with error names, not Status records: a record comes back through memory.
const char* failureOf(uint32_t result) {
  return result >> 16 ? dosFailure(static_cast<uint16_t>(result)) : nullptr;
}

}  // namespace

static_assert(offsetof(DriveSpace, clusterBytes) == 4 && offsetof(DriveSpace, sameAs) == 8,
              "dos_probes.S writes the record by these offsets");

uint16_t DosFiles::handleOf(int channel) const {
  return channel >= 1 && channel <= kChannelCount ? handles_[channel - 1] : kClosed;
}

Status DosFiles::open(const Text& path, int channel, uint16_t function) {
  if (channel < 1 || channel > kChannelCount)
    return Status::failure(dos_error::kIllegalFunctionCall);
  uint16_t& handle = handles_[channel - 1];
  if (handle != kClosed) return Status::failure(dos_error::kFileAlreadyOpen);
  const uint32_t result = fileCall(function, 0, 0, path.c_str());  // CX=0: no attributes
  const char* error = failureOf(result);
  if (!error) handle = static_cast<uint16_t>(result);
  return Status::failure(error);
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
  const uint32_t result = fileCall(0x3F00, handle, static_cast<uint16_t>(capacity), buffer);
  const char* error = failureOf(result);
  if (!error) got = static_cast<uint16_t>(result);
  return Status::failure(error);
}

Status DosFiles::write(int channel, const char* data, unsigned length) {
  const uint16_t handle = handleOf(channel);
  if (handle == kClosed) return Status::failure(dos_error::kIllegalFunctionCall);
  if (length == 0) return Status();  // a write of 0 bytes would cut the file off here
  const uint32_t result = fileCall(0x4000, handle, static_cast<uint16_t>(length), data);
  const char* error = failureOf(result);
  if (!error && static_cast<uint16_t>(result) < length) error = dos_error::kDiskFull;
  return Status::failure(error);
}

Status DosFiles::closeFile(int channel) {
  const uint16_t handle = handleOf(channel);
  if (handle == kClosed) return Status();
  handles_[channel - 1] = kClosed;
  // Closing writes out what DOS still buffers, so a full disk may show only here.
  return Status::failure(failureOf(fileCall(0x3E00, handle, 0, nullptr)));
}

Status DosFiles::checkWritable(const Text& path, bool& made) {
  char scratch[kTextCapacity + 14];
  const uint16_t code = probeWritable(path.c_str(), scratch);
  made = code == kMadeHere;
  return code && !made ? Status::failure(dosFailure(code)) : Status();
}

Status DosFiles::driveSpace(char drive, DriveSpace& space) {
  const uint16_t code = driveRoom(static_cast<uint8_t>(drive), &space);
  if (code == 0) return Status();
  return Status::failure(code == kInvalidDrive ? dos_error::kInvalidDrive : dosFailure(code));
}

Status DosFiles::removeFile(const Text& path) {
  return Status::failure(failureOf(fileCall(0x4100, 0, 0, path.c_str())));
}

Status DosFiles::replaceFile(const Text& from, const Text& to) {
  // DOS renames only onto a free name (AH=56h, DS:DX old, ES:DI new; ES is DS here).
  const uint32_t removed = fileCall(0x4100, 0, 0, to.c_str());
  if (removed >> 16 && static_cast<uint16_t>(removed) != kNoSuchFile)
    return Status::failure(dosFailure(static_cast<uint16_t>(removed)));
  return Status::failure(failureOf(fileCall(0x5600, 0, 0, from.c_str(), to.c_str())));
}
