// Test fixture for the host platform: a fresh temporary directory with drive folders in it,
// helpers to make files, links and executable scripts, and an InterpreterOutput that records.
#pragma once

#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/interpreter_output.h"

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
  bool exists(const std::string& rel) const {
    struct stat st;
    return lstat(at(rel).c_str(), &st) == 0;
  }

  std::string base_;
};
