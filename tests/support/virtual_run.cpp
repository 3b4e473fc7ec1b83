/*
 * Gives a test a temporary directory whose subdirectories stand for DOS drives, runs a script
 * against them and keeps the transcript. The setup calls only write host files or fill the
 * configuration, so a test makes them before run(). Afterwards commands() picks lines out of the
 * stored transcript, while screens() cuts up whichever transcript it is given.
 */
#include "support/virtual_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// DOS path -> host path by plain case-sensitive joining: fixtures name files as the tests check them.
std::string join(const std::string& root, const std::string& dosPath) {
  std::string rest = dosPath.size() >= 2 && dosPath[1] == ':' ? dosPath.substr(2) : dosPath;
  for (char& c : rest)
    if (c == '\\') c = '/';
  return root + "/" + rest;
}
}  // namespace

int ScreenShot::attribute(int row, int column) const {
  // Each cell takes two hex digits: column 30 starts at offset 58, and "17" there gives 0x17.
  return std::stoi(attributes[row - 1].substr((column - 1) * 2, 2), nullptr, 16);
}

std::string ScreenShot::text(int row, int column, int length) const {
  // Cells are characters, not bytes: the frame glyphs take three bytes each in UTF-8.
  const std::string& line = rows[row - 1];
  std::string out;
  int cell = 1;
  for (size_t i = 0; i < line.size(); ++cell) {
    // UTF-8 continuation bytes look like 10xxxxxx, so n grows to the character's full length: 3
    // for a frame glyph, 1 for ASCII.
    size_t n = 1;
    while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
    if (cell >= column && cell < column + length) out += line.substr(i, n);
    i += n;
  }
  return out;
}

VirtualRun::VirtualRun() {
  char pattern[] = "/tmp/sysswap-test-XXXXXX";
  root_ = mkdtemp(pattern);
  mapDrive('C');
}

VirtualRun::~VirtualRun() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string VirtualRun::mapDrive(char letter) {
  const std::string dir = root_ + "/" + letter;
  fs::create_directories(dir);
  config_.drives[letter] = dir;
  return dir;
}

std::string VirtualRun::hostPath(const std::string& dosPath) const {
  // A path without a drive is taken on C:. A drive that was not mapped makes at() throw.
  const char letter = dosPath.size() >= 2 && dosPath[1] == ':' ? dosPath[0] : 'C';
  return join(config_.drives.at(static_cast<char>(std::toupper(letter))), dosPath);
}

void VirtualRun::writeFile(const std::string& dosPath, const std::string& bytes) {
  const std::string path = hostPath(dosPath);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void VirtualRun::writeExecutable(const std::string& dosPath, const std::string& text) {
  writeFile(dosPath, text);
  chmod(hostPath(dosPath).c_str(), 0755);
}

std::string VirtualRun::readFile(const std::string& dosPath) const {
  std::ifstream in(hostPath(dosPath), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool VirtualRun::fileExists(const std::string& dosPath) const { return fs::exists(hostPath(dosPath)); }

void VirtualRun::setEnvironment(const std::string& name, const std::string& value) {
  config_.environment[name] = value;
}

std::string VirtualRun::run(const std::string& script) {
  std::string error;
  config_.script.clear();
  EXPECT_TRUE(parseScript(script, config_.script, error)) << error;
  std::ostringstream out;
  // Replaces the previous session, so references obtained earlier from operations(), console(),
  // machine() or mouse() end here. Before the first run there is no session for them to reach.
  session_ = std::make_unique<HeadlessSession>(config_, out);
  outcome_ = session_->run();
  transcript_ = out.str();
  return transcript_;
}

std::vector<std::string> VirtualRun::commands() const {
  std::vector<std::string> lines;
  std::istringstream in(transcript_);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("command ", 0) == 0) lines.push_back(line.substr(8));
  return lines;
}

std::vector<ScreenShot> VirtualRun::screens(const std::string& transcript) {
  std::vector<ScreenShot> shots;
  std::istringstream in(transcript);
  auto inner = [](const std::string& line) {
    return line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
  };
  for (std::string line; std::getline(in, line);) {
    if (line != "screen") continue;
    ScreenShot shot;
    // The text rows come first, then the attribute rows, each without its first and last
    // character. A transcript that ends early leaves fewer than 25.
    for (int r = 0; r < 25 && std::getline(in, line); ++r) shot.rows.push_back(inner(line));
    for (int r = 0; r < 25 && std::getline(in, line); ++r) shot.attributes.push_back(inner(line));
    shots.push_back(shot);
  }
  return shots;
}

std::string dosLines(const std::vector<std::string>& lines) {
  std::string out;
  // An empty string still gets its CR LF, so a blank field keeps its place in the file.
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}
