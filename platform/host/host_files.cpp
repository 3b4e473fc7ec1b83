// The host TextFile and the file helpers shared with the host command interpreter.
// Relies on POSIX open/read/write; every path goes through HostDrives first.
#include "platform/host/host_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>

namespace {
constexpr const char* kNullDevice = "/dev/null";

Status openFailure(bool creating) { return statusFromErrno(errno, creating); }

std::string parentOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash + 1);
}

// A file made and deleted in the directory shows that it takes new files.
Status tryScratchFile(const std::string& directory) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    snprintf(name, sizeof name, "SWAPTEST.%03u", attempt);
    const std::string path = directory + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return statusFromErrno(errno, true);
    }
    ::close(fd);
    return ::unlink(path.c_str()) == 0 ? Status() : statusFromErrno(errno, true);
  }
  return Status::failure(dos_error::kPermissionDenied);
}
}  // namespace

Status statusFromErrno(int error, bool creating) {
  switch (error) {
    case 0:
      return Status();
    case ENOENT:
      return Status::failure(creating ? dos_error::kPathNotFound : dos_error::kFileNotFound);
    case ENOTDIR:
    case ELOOP:
      return Status::failure(dos_error::kPathNotFound);
    case ENAMETOOLONG:
      return Status::failure(dos_error::kBadFileName);
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return Status::failure(dos_error::kPermissionDenied);
    case EROFS:
      return Status::failure(dos_error::kDiskWriteProtected);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Status::failure(dos_error::kDiskFull);
    case EMFILE:
    case ENFILE:
      return Status::failure(dos_error::kTooManyFiles);
    case ENOMEM:
      return Status::failure(dos_error::kOutOfMemory);
    case EBADF:
    case EINVAL:
      return Status::failure(dos_error::kIllegalFunctionCall);
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return Status::failure(dos_error::kDiskNotReady);
    default:
      return Status::failure(dos_error::kDeviceIoError);
  }
}

Status openResolvedForReading(const ResolvedPath& path, int& fd) {
  fd = -1;
  switch (path.kind) {
    case PathKind::Missing:
      return Status::failure(dos_error::kFileNotFound);
    case PathKind::Directory:
      return Status::failure(dos_error::kPermissionDenied);
    case PathKind::NulDevice:
      fd = ::open(kNullDevice, O_RDONLY | O_CLOEXEC);
      break;
    case PathKind::File:
      fd = ::open(path.hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
      break;
  }
  return fd >= 0 ? Status() : openFailure(false);
}

Status openResolvedForWriting(const ResolvedPath& path, bool append, int& fd) {
  fd = -1;
  switch (path.kind) {
    case PathKind::Directory:
      return Status::failure(dos_error::kPermissionDenied);
    case PathKind::NulDevice:
      fd = ::open(kNullDevice, O_WRONLY | O_CLOEXEC);
      break;
    case PathKind::Missing:
    case PathKind::File: {
      // The host path holds no symbolic link; O_NOFOLLOW keeps one planted since from counting.
      int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
      flags |= append ? O_APPEND : O_TRUNC;
      fd = ::open(path.hostPath.c_str(), flags, 0666);
      break;
    }
  }
  return fd >= 0 ? Status() : openFailure(true);
}

Status writeAllBytes(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return statusFromErrno(errno, true);
    }
    if (n == 0) return Status::failure(dos_error::kDiskFull);
    data += n;
    length -= static_cast<size_t>(n);
  }
  return Status();
}

Status readSomeBytes(int fd, char* buffer, size_t capacity, size_t& got) {
  got = 0;
  if (capacity == 0) return Status();
  for (;;) {
    ssize_t n = ::read(fd, buffer, capacity);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return Status();
    }
    if (errno != EINTR) return statusFromErrno(errno, false);
  }
}

HostFiles::~HostFiles() {
  for (int c = 1; c <= kChannelCount; ++c) closeFile(c);
}

HostFiles::Channel* HostFiles::channelFor(int channel) {
  if (channel < 1 || channel > kChannelCount) return nullptr;
  return &channels_[channel - 1];
}

bool HostFiles::isOpen(int channel) const {
  return channel >= 1 && channel <= kChannelCount &&
         channels_[channel - 1].mode != Mode::Closed;
}

Status HostFiles::open(const Text& path, int channel, Mode mode) {
  Channel* c = channelFor(channel);
  if (!c) return Status::failure(dos_error::kIllegalFunctionCall);
  if (c->mode != Mode::Closed) return Status::failure(dos_error::kFileAlreadyOpen);
  ResolvedPath resolved;
  Status s = drives_.resolve(path, resolved);
  if (s.failed()) return s;
  int fd = -1;
  s = mode == Mode::Reading ? openResolvedForReading(resolved, fd)
                            : openResolvedForWriting(resolved, false, fd);
  if (s.failed()) return s;
  c->fd = fd;
  c->mode = mode;
  return Status();
}

Status HostFiles::openForReading(const Text& path, int channel) {
  return open(path, channel, Mode::Reading);
}

Status HostFiles::openForWriting(const Text& path, int channel) {
  return open(path, channel, Mode::Writing);
}

Status HostFiles::read(int channel, char* buffer, unsigned capacity, unsigned& got) {
  got = 0;
  Channel* c = channelFor(channel);
  if (!c || c->mode != Mode::Reading || (!buffer && capacity))
    return Status::failure(dos_error::kIllegalFunctionCall);
  size_t n = 0;
  Status s = readSomeBytes(c->fd, buffer, capacity, n);
  got = static_cast<unsigned>(n);
  return s;
}

Status HostFiles::write(int channel, const char* data, unsigned length) {
  Channel* c = channelFor(channel);
  if (!c || c->mode != Mode::Writing || (!data && length))
    return Status::failure(dos_error::kIllegalFunctionCall);
  return writeAllBytes(c->fd, data, length);
}

Status HostFiles::closeFile(int channel) {
  Channel* c = channelFor(channel);
  if (!c || c->mode == Mode::Closed) return Status();
  int fd = c->fd;
  bool writing = c->mode == Mode::Writing;
  c->fd = -1;
  c->mode = Mode::Closed;
  // close() reports a delayed write failure (NFS, quota); it is the last chance to see it.
  if (::close(fd) != 0 && writing && errno != EINTR) return statusFromErrno(errno, true);
  return Status();
}

Status HostFiles::checkWritable(const Text& path) {
  ResolvedPath resolved;
  Status s = drives_.resolve(path, resolved);
  if (s.failed()) return s;
  switch (resolved.kind) {
    case PathKind::Directory:
      return Status::failure(dos_error::kPermissionDenied);
    case PathKind::NulDevice:
      return Status();
    case PathKind::File: {
      const int fd = ::open(resolved.hostPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) return openFailure(false);
      ::close(fd);
      break;
    }
    case PathKind::Missing:
      break;
  }
  return tryScratchFile(parentOf(resolved.hostPath));
}

Status HostFiles::driveSpace(char drive, DriveSpace& space) {
  space = DriveSpace();
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
  if (!drives_.isMapped(drive)) return Status::failure(dos_error::kInvalidDrive);
  struct statvfs fs {};
  if (::statvfs(drives_.hostRoot(drive).c_str(), &fs) != 0) return statusFromErrno(errno, false);
  const unsigned long long free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  space.freeBytes = free > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(free);
  space.clusterBytes = fs.f_bsize ? static_cast<uint32_t>(fs.f_bsize) : 1;
  return Status();
}

Status HostFiles::removeFile(const Text& path) {
  ResolvedPath resolved;
  Status s = drives_.resolve(path, resolved);
  if (s.failed()) return s;
  if (resolved.kind == PathKind::Missing) return Status::failure(dos_error::kFileNotFound);
  if (resolved.kind != PathKind::File) return Status::failure(dos_error::kPermissionDenied);
  return ::unlink(resolved.entryPath.c_str()) == 0 ? Status() : statusFromErrno(errno, false);
}

Status HostFiles::replaceFile(const Text& from, const Text& to) {
  ResolvedPath source, target;
  Status s = drives_.resolve(from, source);
  if (s.ok()) s = drives_.resolve(to, target);
  if (s.failed()) return s;
  if (source.kind == PathKind::Missing) return Status::failure(dos_error::kFileNotFound);
  if (source.kind != PathKind::File || target.kind == PathKind::Directory ||
      target.kind == PathKind::NulDevice)
    return Status::failure(dos_error::kPermissionDenied);
  const std::string targetPath =
      target.kind == PathKind::File ? target.entryPath : target.hostPath;
  return ::rename(source.entryPath.c_str(), targetPath.c_str()) == 0 ? Status()
                                                                    : statusFromErrno(errno, true);
}
