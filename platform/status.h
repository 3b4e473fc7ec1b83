// The outcome of a platform operation: success, or the DOS error text that names the failure.
// Relies on nothing; the core never sees any other result code.
#pragma once

class Status {
 public:
  constexpr Status() = default;
  // A null error is a success.
  static constexpr Status failure(const char* error) { return Status(error); }
  constexpr bool ok() const { return error_ == nullptr; }
  constexpr bool failed() const { return error_ != nullptr; }
  constexpr const char* error() const { return error_; }

 private:
  constexpr explicit Status(const char* e) : error_(e) {}
  const char* error_ = nullptr;
};

// The failure names every platform maps its own error codes to.
namespace dos_error {
constexpr const char* kFileNotFound = "File not found";
constexpr const char* kPathNotFound = "Path not found";
constexpr const char* kIllegalFunctionCall = "Illegal function call";
constexpr const char* kOutOfMemory = "Out of memory";
constexpr const char* kDiskFull = "Disk full";
constexpr const char* kInputPastEnd = "Input past end of file";
constexpr const char* kPermissionDenied = "Permission denied";
constexpr const char* kDiskWriteProtected = "Disk write protected";
constexpr const char* kDeviceIoError = "Device I/O error";
constexpr const char* kTooManyFiles = "Too many files";
constexpr const char* kBadFileName = "Bad file name";
constexpr const char* kDiskNotReady = "Disk not ready";
constexpr const char* kFileAlreadyOpen = "File already open";
constexpr const char* kInvalidDrive = "Invalid drive specification";
// A new name finds no free entry in its directory (a FAT root has a fixed number).
constexpr const char* kDirectoryFull = "Directory full";
}  // namespace dos_error
