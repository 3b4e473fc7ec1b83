// Host directory trees for the fuzz targets of the host drives: a fresh base directory, the whole
// tree listed without following links (to see that nothing changed), the identities of what
// lies inside a drive, and a thread that swaps names while operations run.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace host_tree {

// A fresh directory on a tmpfs where there is one (writes there cost no disk flushes).
inline std::string makeBase(const char* name) {
  struct stat st;
  const std::string parent = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string pattern = parent + "/" + name + "-XXXXXX";
  if (!mkdtemp(&pattern[0])) abort();
  char* real = realpath(pattern.c_str(), nullptr);
  std::string out(real ? real : pattern.c_str());
  free(real);
  return out;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readFile(const std::string& path) {
  std::string out;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return out;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(fd);
  return out;
}

// One entry as seen from outside: its type, and a file's bytes and time or a link's target.
struct Entry {
  char type = '?';  // d f l p s c b
  std::string contents;
  long long mtime = 0;
  bool operator==(const Entry& o) const {
    return type == o.type && contents == o.contents && mtime == o.mtime;
  }
  bool operator!=(const Entry& o) const { return !(*this == o); }
};
using Tree = std::map<std::string, Entry>;  // path below the root -> entry

inline char typeOf(mode_t mode) {
  if (S_ISDIR(mode)) return 'd';
  if (S_ISREG(mode)) return 'f';
  if (S_ISLNK(mode)) return 'l';
  if (S_ISFIFO(mode)) return 'p';
  if (S_ISSOCK(mode)) return 's';
  if (S_ISCHR(mode)) return 'c';
  return 'b';
}

// Everything under `root`, links as links. Directory times are left out: a file made and
// removed again changes them and nothing else.
inline void listTree(const std::string& root, Tree& out, const std::string& below = "") {
  DIR* d = opendir((root + below).c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  closedir(d);
  for (const std::string& name : names) {
    const std::string rel = below + "/" + name, path = root + rel;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    Entry& e = out[rel];
    e.type = typeOf(st.st_mode);
    if (e.type == 'f') {
      e.contents = readFile(path);
      e.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    } else if (e.type == 'l') {
      char target[4096];
      const ssize_t n = readlink(path.c_str(), target, sizeof target);
      if (n > 0) e.contents.assign(target, static_cast<size_t>(n));
    } else if (e.type == 'd') {
      listTree(root, out, rel);
    }
  }
}

inline Tree tree(const std::string& root) {
  Tree t;
  listTree(root, t);
  return t;
}

inline void removeTree(const std::string& root) {
  Tree t = tree(root);
  for (auto it = t.rbegin(); it != t.rend(); ++it) {
    const std::string path = root + it->first;
    if (it->second.type == 'd') rmdir(path.c_str());
    else unlink(path.c_str());
  }
}

// A host object by device and inode.
using Identity = std::pair<unsigned long long, unsigned long long>;
inline Identity identityOf(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// The directories and regular files reachable under `root` without following a link.
inline void insideOf(const std::string& root, std::set<Identity>& directories,
                     std::set<Identity>& files) {
  struct stat st;
  if (stat(root.c_str(), &st) != 0) return;
  directories.insert(identityOf(st));
  for (const auto& [rel, e] : tree(root)) {
    if (lstat((root + rel).c_str(), &st) != 0) continue;
    if (e.type == 'd') directories.insert(identityOf(st));
    if (e.type == 'f') files.insert(identityOf(st));
  }
}

// Exchanges pairs of names (renameat2 RENAME_EXCHANGE) on a thread of its own while running;
// paused, every pair stands as it was at the start.
class Swapper {
 public:
  explicit Swapper(std::vector<std::pair<std::string, std::string>> pairs)
      : pairs_(std::move(pairs)), swapped_(pairs_.size(), false), thread_([this] { loop(); }) {}
  ~Swapper() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      running_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = true;
    changed_.notify_all();
  }
  void pause() {
    std::unique_lock<std::mutex> lock(mutex_);
    running_ = false;
    changed_.wait(lock, [this] { return idle_; });
  }

 private:
  bool exchange(size_t k) {
    return renameat2(AT_FDCWD, pairs_[k].first.c_str(), AT_FDCWD, pairs_[k].second.c_str(),
                     RENAME_EXCHANGE) == 0;
  }
  void loop() {
    for (size_t turn = 0;; ++turn) {
      if (!stillRunning()) {
        for (size_t k = 0; k < pairs_.size(); ++k)
          if (swapped_[k] && exchange(k)) swapped_[k] = false;
        std::unique_lock<std::mutex> lock(mutex_);
        idle_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return running_; });
        idle_ = false;
        if (quit_) return;
      }
      const size_t k = turn % pairs_.size();
      if (exchange(k)) swapped_[k] = !swapped_[k];
    }
  }
  bool stillRunning() {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ && !quit_;
  }

  std::vector<std::pair<std::string, std::string>> pairs_;
  std::vector<bool> swapped_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
  bool idle_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace host_tree
