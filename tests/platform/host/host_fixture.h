// Test fixture for the host platform: a fresh temporary directory with drive folders in it,
// helpers to make files, links and executable scripts, and an InterpreterOutput that records.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/host_drives.h"
#include "platform/host/interpreter_output.h"

// The host path a resolved DOS path stands for, read back from its directory's descriptor:
// the directory itself for a Directory, else the directory and the name; "" for NUL.
inline std::string hostPathOf(const ResolvedPath& r) {
  if (!r.directory.valid()) return std::string();
  char link[64], target[PATH_MAX + 1];
  snprintf(link, sizeof link, "/proc/self/fd/%d", r.directory.get());
  const ssize_t n = readlink(link, target, PATH_MAX);
  if (n <= 0) return std::string();
  std::string path(target, static_cast<size_t>(n));
  if (r.kind == PathKind::Directory) return path;
  return (path == "/" ? path : path + "/") + r.name;
}

class RecordingOutput final : public InterpreterOutput {
 public:
  void print(const char* text, unsigned length) override { printed.append(text, length); }
  void clearAll() override { ++clears; }
  std::string take() {
    std::string s;
    s.swap(printed);
    return s;
  }
  std::string printed;
  int clears = 0;
};

class HostTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sysswap_host_XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    ASSERT_NE(made, nullptr);
    char* real = realpath(made, nullptr);
    ASSERT_NE(real, nullptr);
    base_ = real;
    free(real);
  }
  void TearDown() override {
    auto removeOne = [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); };
    if (!base_.empty()) nftw(base_.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
  }

  // Host path of `rel` under the temporary directory.
  std::string at(const std::string& rel) const { return rel.empty() ? base_ : base_ + "/" + rel; }
  void makeDir(const std::string& rel) { ASSERT_EQ(mkdir(at(rel).c_str(), 0755), 0) << rel; }
  void writeFile(const std::string& rel, const std::string& content) {
    std::ofstream out(at(rel), std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.good()) << rel;
    out << content;
  }
  void writeScript(const std::string& rel, const std::string& body) {
    writeFile(rel, "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod(at(rel).c_str(), 0755), 0);
  }
  void makeLink(const std::string& rel, const std::string& target) {
    ASSERT_EQ(symlink(target.c_str(), at(rel).c_str()), 0) << rel;
  }
  std::string readFile(const std::string& rel) const {
    std::ifstream in(at(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in a directory, to see that nothing was left beside a file.
  std::set<std::string> names(const std::string& rel) const {
    std::set<std::string> out;
    DIR* d = opendir(at(rel).c_str());
    if (!d) return out;
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) out.insert(e->d_name);
    closedir(d);
    return out;
  }
  void makeFifo(const std::string& rel) { ASSERT_EQ(mkfifo(at(rel).c_str(), 0644), 0) << rel; }
  // A listening socket's name in the file system (closed at once: the name stays).
  void makeSocket(const std::string& rel) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = at(rel);
    ASSERT_LT(path.size(), sizeof address.sun_path);
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << rel;
    close(fd);
  }
  bool exists(const std::string& rel) const {
    struct stat st;
    return lstat(at(rel).c_str(), &st) == 0;
  }

  std::string base_;
};
