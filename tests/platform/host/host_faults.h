// Real host faults for the host platform's tests, made so that they bind for root as well: a
// child process (for a file size limit, or a mount namespace of its own where it mounts a small
// tmpfs or a read-only bind mount) and the immutable attribute.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// What a check in a child process found: "" when all held, else one line per failure.
class ChildChecks {
 public:
  void expect(bool holds, const std::string& what) {
    if (!holds) failures_ += what + "\n";
  }
  void equal(const std::string& got, const std::string& wanted, const std::string& what) {
    if (got != wanted) failures_ += what + ": got \"" + got + "\", wanted \"" + wanted + "\"\n";
  }
  const std::string& failures() const { return failures_; }

 private:
  std::string failures_;
};

// Runs `body` in a child process and returns what it returned. A prefix "skip: " means the
// fault could not be made here.
inline std::string inChild(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::string("skip: no pipe: ") + strerror(errno);
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return std::string("skip: no fork: ") + strerror(errno);
  if (pid == 0) {
    close(pipeFds[0]);
    const std::string result = body();
    (void)!write(pipeFds[1], result.data(), result.size());
    _exit(0);
  }
  close(pipeFds[1]);
  std::string result;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += "the child process did not end well\n";
  return result;
}

namespace host_faults {
inline bool writeText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}
}  // namespace host_faults

// As inChild, with a mount namespace of the child's own (entered as root, or through a user
// namespace where the host allows one), so that `body` may mount what it likes.
inline std::string inPrivateMounts(const std::function<std::string()>& body) {
  return inChild([&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0) {
      const uid_t uid = geteuid();
      const gid_t gid = getegid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("skip: no mount namespace can be made here: ") + strerror(errno);
      host_faults::writeText("/proc/self/setgroups", "deny");
      if (!host_faults::writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !host_faults::writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return "skip: the user namespace takes no id map";
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("skip: the mounts cannot be made private: ") + strerror(errno);
    return body();
  });
}

// A tmpfs of `bytes` at `dir` (inside inPrivateMounts).
inline bool mountTmpfs(const std::string& dir, size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes);
  return mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// `dir` as a read-only bind mount of itself (inside inPrivateMounts). The flags the mount had
// stay: a user namespace may not drop them.
inline bool mountReadOnly(const std::string& dir) {
  struct statvfs fs;
  if (statvfs(dir.c_str(), &fs) != 0) return false;
  unsigned long kept = 0;
  if (fs.f_flag & ST_NOSUID) kept |= MS_NOSUID;
  if (fs.f_flag & ST_NODEV) kept |= MS_NODEV;
  if (fs.f_flag & ST_NOEXEC) kept |= MS_NOEXEC;
  if (fs.f_flag & ST_NOATIME) kept |= MS_NOATIME;
  if (fs.f_flag & ST_NODIRATIME) kept |= MS_NODIRATIME;
  if (fs.f_flag & ST_RELATIME) kept |= MS_RELATIME;
  return mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | kept, nullptr) == 0;
}

// Sets or clears the immutable attribute (chattr +i) of a file or directory; false where the
// file system or the process's rights do not allow it.
inline bool setImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}

// The immutable attribute for as long as it lives.
class Immutable {
 public:
  explicit Immutable(const std::string& path) : path_(path), set_(setImmutable(path, true)) {}
  ~Immutable() {
    if (set_) setImmutable(path_, false);
  }
  bool set() const { return set_; }

 private:
  std::string path_;
  bool set_;
};
