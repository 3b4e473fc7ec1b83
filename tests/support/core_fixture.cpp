/*
 * Builds the program over a fresh temporary directory that stands for drive C:, and removes that
 * directory with its contents when the fixture goes.
 */
#include "support/core_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

CoreFixture::CoreFixture() {
  char pattern[] = "/tmp/sysswap-core-XXXXXX";
  root_ = mkdtemp(pattern);
  // Each step dereferences pointers set by the earlier ones, so the order matters; the members are
  // declared in the same order and destroyed in reverse.
  drives_ = std::make_unique<HostDrives>(HostDrives::DriveMap{{'C', root_}});
  files_ = std::make_unique<HostFiles>(*drives_);
  interpreter_ = std::make_unique<HostInterpreter>(*drives_, console);
  children_ = std::make_unique<ChildMemoryUse>(*interpreter_, machine);
  program_ = std::make_unique<Program>(Platform{console, *children_, mouse, machine, *files_},
                                       menuTable_);
}

CoreFixture::~CoreFixture() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void CoreFixture::writeFile(const std::string& relative, const std::string& bytes) {
  const std::string path = hostPath(relative);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

Outcome CoreFixture::run(Action body) { return program_->rt.run(body); }
