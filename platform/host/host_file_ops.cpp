// Host file operations on resolved DOS paths: every one works on the descriptor of the directory
// the resolver reached and on names in it, opens without following a link and without waiting,
// and checks on what it opened that it is a regular file.
// Relies on POSIX *at calls, fsync and rename; platform/host/host_drives.h for the descriptors.
#include "platform/host/host_file_ops.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kNullDevice = "/dev/null";
constexpr unsigned kTemporaryAttempts = 100;

// No write permission for anybody: DOS's read-only attribute. Binding for root as well, who
// could otherwise write anything.
bool readOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// '+' cannot stand in a DOS name: no DOS path names a temporary file or collides with one.
std::string temporaryName(unsigned attempt) {
  char name[48];
  snprintf(name, sizeof name, ".sysswap+%ld+%u", static_cast<long>(getpid()), attempt);
  return name;
}

// A rename or delete is on the disk once its directory is: a power cut after the call could
// otherwise undo it. The descriptors at hand are O_PATH ones, which fsync does not take.
Status syncDirectory(int directory) {
  UniqueFd listing(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing.valid() || fsync(listing.get()) != 0) return statusFromErrno(errno, false);
  return Status();
}

// The process whose temporary file `name` is, when the name is of temporaryName()'s exact form.
bool temporaryOwner(const char* name, long& pid) {
  const char* prefix = ".sysswap+";
  for (; *prefix; ++prefix, ++name)
    if (*name != *prefix) return false;
  int parts = 0;
  pid = 0;
  for (bool digits = false; parts < 2; ++name) {
    if (*name >= '0' && *name <= '9') {
      if (parts == 0 && pid < 100000000) pid = pid * 10 + (*name - '0');
      digits = true;
    } else if (digits && (*name == (parts == 0 ? '+' : '\0'))) {
      ++parts;
      digits = false;
      if (parts == 2) return true;
    } else {
      return false;
    }
  }
  return false;
}

// Whether a root of `limit` entries has one free: a killed run's temporary files, which DOS
// would not have, are not counted.
bool entryFree(int directory, unsigned limit) {
  const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listing < 0 ? nullptr : fdopendir(listing);
  if (!entries) {
    if (listing >= 0) ::close(listing);
    return true;
  }
  unsigned used = 0;
  long pid = 0;
  while (const dirent* e = readdir(entries))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0 && !temporaryOwner(e->d_name, pid))
      ++used;
  closedir(entries);
  return used < limit;
}

// Opens a name of `directory` that must be a regular file, without following a link and
// without waiting on a FIFO; anything else is not a file.
Status openRegularAt(int directory, const std::string& name, int access, UniqueFd& fd) {
  fd.reset(openat(directory, name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    // ELOOP: a link; ENXIO: a FIFO without a reader or a device without its hardware.
    const int error = errno;
    return error == ELOOP || error == ENXIO ? notAFile() : statusFromErrno(error, false);
  }
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fd.reset();
    return notAFile();
  }
  // A regular file never blocks; the flag was there for whatever else might have been found.
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags >= 0) (void)fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  return Status();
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

Status notAFile() { return Status::failure(dos_error::kPermissionDenied); }

Status openForReadingAt(const ResolvedPath& path, UniqueFd& fd) {
  fd.reset();
  switch (path.kind) {
    case PathKind::Missing:
      return Status::failure(dos_error::kFileNotFound);
    case PathKind::Directory:
    case PathKind::NotAFile:
      return notAFile();
    case PathKind::NulDevice:
      fd.reset(::open(kNullDevice, O_RDONLY | O_CLOEXEC));
      return fd.valid() ? Status() : statusFromErrno(errno);
    case PathKind::File:
      break;
  }
  return openRegularAt(path.directory.get(), path.name, O_RDONLY, fd);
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

Status ReplacingWrite::begin(const ResolvedPath& target, bool keepContents) {
  abandon();
  switch (target.kind) {
    case PathKind::NulDevice:
      fd_.reset(::open(kNullDevice, O_WRONLY | O_CLOEXEC));
      return fd_.valid() ? Status() : statusFromErrno(errno, true);
    case PathKind::Directory:
    case PathKind::NotAFile:
      return notAFile();
    case PathKind::Missing:
    case PathKind::File:
      break;
  }
  UniqueFd directory = target.directory.duplicate();
  if (!directory.valid()) return statusFromErrno(errno, true);

  struct stat old;
  const bool exists = fstatat(directory.get(), target.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return statusFromErrno(errno, true);
  if (!exists && target.rootEntries && !entryFree(directory.get(), target.rootEntries))
    return Status::failure(dos_error::kDirectoryFull);
  UniqueFd contents;
  if (exists) {
    if (!S_ISREG(old.st_mode)) return notAFile();
    if (readOnly(old)) return Status::failure(dos_error::kPermissionDenied);
    // Opened for writing but not cut: what refuses a write in place (permissions, an immutable
    // file, a running program, a read-only mount) refuses this one too.
    UniqueFd probe;
    Status s = openRegularAt(directory.get(), target.name, O_WRONLY, probe);
    if (s.ok() && fstat(probe.get(), &old) != 0) s = statusFromErrno(errno, false);
    if (s.ok() && keepContents) s = openRegularAt(directory.get(), target.name, O_RDONLY, contents);
    if (s.failed()) return s;
  }

  UniqueFd created;
  std::string temporary;
  for (unsigned attempt = 0; attempt < kTemporaryAttempts && !created.valid(); ++attempt) {
    temporary = temporaryName(attempt);
    created.reset(openat(directory.get(), temporary.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                         exists ? 0600 : 0666));
    if (!created.valid() && errno != EEXIST) return statusFromErrno(errno, true);
  }
  if (!created.valid()) return Status::failure(dos_error::kPermissionDenied);
  directory_ = std::move(directory);
  name_ = target.name;
  temporary_ = temporary;
  fd_ = std::move(created);

  if (exists) {
    // The new file stands in for the old one. Only root may give a file away; for anybody else
    // the new file stays theirs, as a file they wrote anew would.
    (void)fchown(fd_.get(), old.st_uid, old.st_gid);
    if (fchmod(fd_.get(), old.st_mode & 0777) != 0) {
      const Status s = statusFromErrno(errno, true);
      abandon();
      return s;
    }
  }
  if (contents.valid()) {
    char buffer[16384];
    for (;;) {
      size_t got = 0;
      Status s = readSomeBytes(contents.get(), buffer, sizeof buffer, got);
      if (s.ok() && got > 0) s = writeAllBytes(fd_.get(), buffer, got);
      if (s.failed()) {
        abandon();
        return s;
      }
      if (got == 0) break;
    }
  }
  return Status();
}

Status ReplacingWrite::commit() {
  if (!fd_.valid()) return Status::failure(dos_error::kIllegalFunctionCall);
  if (temporary_.empty()) {  // NUL
    fd_.reset();
    return Status();
  }
  // On the disk before the rename, so that whichever name a crash leaves holds whole contents.
  Status s;
  if (fsync(fd_.get()) != 0) s = statusFromErrno(errno, true);
  // close() reports a delayed write failure (NFS, quota); it is the last chance to see it.
  if (::close(fd_.release()) != 0 && errno != EINTR && s.ok()) s = statusFromErrno(errno, true);
  if (s.ok() &&
      renameat(directory_.get(), temporary_.c_str(), directory_.get(), name_.c_str()) != 0)
    s = statusFromErrno(errno, true);
  if (s.ok()) s = syncDirectory(directory_.get());
  if (s.failed()) {
    abandon();
    return s;
  }
  temporary_.clear();
  directory_.reset();
  return Status();
}

void ReplacingWrite::abandon() {
  fd_.reset();
  if (!temporary_.empty()) (void)unlinkat(directory_.get(), temporary_.c_str(), 0);
  temporary_.clear();
  directory_.reset();
}

void removeLeftoverTemporaries(int directory) {
  const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return;
  }
  while (const dirent* e = readdir(entries)) {
    long pid = 0;
    if (!temporaryOwner(e->d_name, pid) || pid == getpid()) continue;
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      (void)unlinkat(directory, e->d_name, 0);
  }
  closedir(entries);
}

Status makeNewAt(const ResolvedPath& path) {
  if (path.kind != PathKind::Missing) return notAFile();
  if (path.rootEntries && !entryFree(path.directory.get(), path.rootEntries))
    return Status::failure(dos_error::kDirectoryFull);
  UniqueFd made(openat(path.directory.get(), path.name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
  return made.valid() ? Status() : statusFromErrno(errno, true);
}

Status removeAt(const ResolvedPath& path) {
  if (path.kind == PathKind::Missing) return Status::failure(dos_error::kFileNotFound);
  if (path.kind != PathKind::File) return notAFile();
  struct stat st;
  if (!path.entryStatus(st)) return statusFromErrno(errno, false);
  if (!S_ISREG(st.st_mode)) return notAFile();
  if (readOnly(st)) return Status::failure(dos_error::kPermissionDenied);
  // Without AT_REMOVEDIR a directory put here meanwhile stays; a link put here goes, not its target.
  if (unlinkat(path.directory.get(), path.name.c_str(), 0) != 0) return statusFromErrno(errno, false);
  return syncDirectory(path.directory.get());
}

Status renameAt(const ResolvedPath& from, const ResolvedPath& to) {
  if (from.kind == PathKind::Missing) return Status::failure(dos_error::kFileNotFound);
  if (from.kind != PathKind::File) return notAFile();
  if (to.kind != PathKind::File && to.kind != PathKind::Missing) return notAFile();
  struct stat source, target;
  if (!from.entryStatus(source)) return statusFromErrno(errno, false);
  if (!S_ISREG(source.st_mode)) return notAFile();
  const bool replacing = to.entryStatus(target);
  if (!replacing && errno != ENOENT) return statusFromErrno(errno, true);
  if (replacing) {
    if (!S_ISREG(target.st_mode)) return notAFile();
    if (readOnly(target)) return Status::failure(dos_error::kPermissionDenied);
  }
  if (renameat(from.directory.get(), from.name.c_str(), to.directory.get(), to.name.c_str()) != 0)
    return statusFromErrno(errno, true);
  // Two names of one file: rename leaves both. The file is under `to` already; `from` goes,
  // unless the two are the very same name.
  if (replacing && source.st_dev == target.st_dev && source.st_ino == target.st_ino) {
    struct stat fromDirectory, toDirectory;
    const bool sameName = from.name == to.name && fstat(from.directory.get(), &fromDirectory) == 0 &&
                          fstat(to.directory.get(), &toDirectory) == 0 &&
                          fromDirectory.st_ino == toDirectory.st_ino &&
                          fromDirectory.st_dev == toDirectory.st_dev;
    if (!sameName && unlinkat(from.directory.get(), from.name.c_str(), 0) != 0)
      return statusFromErrno(errno, false);
  }
  const Status s = syncDirectory(to.directory.get());
  return s.failed() ? s : syncDirectory(from.directory.get());
}
