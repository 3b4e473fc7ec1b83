// The host TextFile: two channels and the whole-file operations, each on a resolved path.
// Relies on platform/host/host_file_ops.h for the operations and POSIX fstatvfs for the room.
#include "platform/host/host_files.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

// Path-taking calls turn the DOS path into a ResolvedPath through drives_ and pass that to the
// shared file operations, so a path that fails to resolve ends the call first. open() gives a
// channel its mode, and read(), write() and closeFile() then act by that mode. Channel numbers
// start at 1: channel 1 is channels_[0], and a number out of range gives nullptr.
HostFiles::Channel* HostFiles::channelFor(int channel) {
  if (channel < 1 || channel > kChannelCount) return nullptr;
  return &channels_[channel - 1];
}

bool HostFiles::isOpen(int channel) const {
  return channel >= 1 && channel <= kChannelCount &&
         channels_[channel - 1].mode != Mode::Closed;
}

void HostFiles::sweep(int directory) {
  struct stat seen;
  // Device and inode identify the directory, so two paths to the same one count once. insert()
  // reports true only for a new pair, which limits the cleaning to the first visit.
  if (fstat(directory, &seen) == 0 && swept_.insert({seen.st_dev, seen.st_ino}).second)
    removeLeftoverTemporaries(directory);
}

Status HostFiles::open(const Text& path, int channel, Mode mode) {
  Channel* c = channelFor(channel);
  if (!c) return Status::failure(dos_error::kIllegalFunctionCall);
  if (c->mode != Mode::Closed) return Status::failure(dos_error::kFileAlreadyOpen);
  ResolvedPath resolved;
  Status s = drives_.resolve(path, resolved);
  if (s.failed()) return s;
  // The first file opened (the start reads the settings) sweeps every drive's root too, where
  // the start-up files are replaced: a run killed there may have left its temporary file, and a
  // start that finds no journal has no other reason to look there.
  if (swept_.empty()) {
    // This must come before the sweep of the file's own directory, which would fill swept_ and
    // make the emptiness test false.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      UniqueFd root;
      if (drives_.openRoot(letter, root).ok()) sweep(root.get());
    }
  }
  if (resolved.directory.valid()) sweep(resolved.directory.get());
  s = mode == Mode::Reading ? openForReadingAt(resolved, c->reading)
                            : c->writing.begin(resolved, false);
  if (s.failed()) return s;
  // Set only after success, so a failed open leaves the channel closed and free for another try.
  c->mode = mode;
  // closeFile() leaves this flag as it was, so a failure from the channel's previous use is
  // cleared here.
  c->writeFailed = false;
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
  Status s = readSomeBytes(c->reading.get(), buffer, capacity, n);
  got = static_cast<unsigned>(n);
  return s;
}

Status HostFiles::write(int channel, const char* data, unsigned length) {
  Channel* c = channelFor(channel);
  if (!c || c->mode != Mode::Writing || (!data && length))
    return Status::failure(dos_error::kIllegalFunctionCall);
  const Status s = writeAllBytes(c->writing.fd(), data, length);
  // The flag stays set even if later writes succeed, since the file would then lack a piece in the
  // middle.
  if (s.failed()) c->writeFailed = true;
  return s;
}

Status HostFiles::closeFile(int channel) {
  Channel* c = channelFor(channel);
  if (!c || c->mode == Mode::Closed) return Status();
  const Mode mode = c->mode;
  // Marked closed before the commit, so the channel can be opened again even when the commit
  // fails.
  c->mode = Mode::Closed;
  c->reading.reset();
  if (mode == Mode::Reading) return Status();
  if (c->writeFailed) {
    c->writing.abandon();
    return Status();
  }
  return c->writing.commit();
}

Status HostFiles::checkWritable(const Text& path, bool& made) {
  made = false;
  ResolvedPath resolved;
  Status s = drives_.resolve(path, resolved);
  if (s.failed()) return s;
  if (resolved.kind == PathKind::Missing) {
    Text standIn(path);
    // The last character gives way to '$': "A.TXT" is tried as "A.TX$".
    standIn.truncate(path.length() - 1);
    standIn.append('$');
    s = drives_.resolve(standIn, resolved);
    // If that name is already taken, nothing is created and the call succeeds with made false.
    if (s.failed() || resolved.kind != PathKind::Missing) return s;
    s = makeNewAt(resolved);
    made = s.ok();
    return s;
  }
  ReplacingWrite probe;
  s = probe.begin(resolved, false);
  probe.abandon();
  return s;
}

Status HostFiles::driveSpace(char drive, DriveSpace& space) {
  space = DriveSpace();
  UniqueFd root;
  // A drive whose directory is not there is no drive at all.
  if (drives_.openRoot(drive, root).failed()) return Status::failure(dos_error::kInvalidDrive);
  struct statvfs fs {};
  if (::fstatvfs(root.get(), &fs) != 0) return statusFromErrno(errno, false);
  // Widened before multiplying: 2,000,000 blocks of 4,096 bytes are 8,192,000,000, which the next
  // line caps at 0xFFFFFFFF.
  const unsigned long long free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  space.freeBytes = free > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(free);
  space.clusterBytes = fs.f_bsize ? static_cast<uint32_t>(fs.f_bsize) : 1;
  return Status();
}

Status HostFiles::removeFile(const Text& path) {
  ResolvedPath resolved;
  const Status s = drives_.resolve(path, resolved);
  return s.failed() ? s : removeAt(resolved);
}

Status HostFiles::replaceFile(const Text& from, const Text& to) {
  ResolvedPath source, target;
  Status s = drives_.resolve(from, source);
  // The target is resolved only once the source has been, so with two bad paths the source's
  // failure is returned.
  if (s.ok()) s = drives_.resolve(to, target);
  return s.failed() ? s : renameAt(source, target);
}
