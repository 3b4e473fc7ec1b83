// A run of the whole program on the virtual PC, with drive C: in a fresh temporary directory.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/headless_session.h"

// One `screen` block of a transcript.
struct ScreenShot {
  std::vector<std::string> rows;        // 25 rows of text as UTF-8
  std::vector<std::string> attributes;  // 25 rows of 160 hex digits
  // The attribute byte of a cell (1-based).
  int attribute(int row, int column) const;
  // `length` cells from (row, column), as UTF-8.
  std::string text(int row, int column, int length) const;
};

class VirtualRun {
 public:
  VirtualRun();
  ~VirtualRun();

  // The host directory that stands for drive `letter`; drives other than C: on request.
  std::string mapDrive(char letter);
  std::string hostPath(const std::string& dosPath) const;
  void writeFile(const std::string& dosPath, const std::string& bytes);
  void writeExecutable(const std::string& dosPath, const std::string& text);
  std::string readFile(const std::string& dosPath) const;
  bool fileExists(const std::string& dosPath) const;
  void setEnvironment(const std::string& name, const std::string& value);
  void setMouse(VirtualMouse::Model model) { config_.mouse = model; }
  void setFault(const FaultPlan& plan) { config_.fault = plan; }
  void setTimeout(int16_t seconds) { config_.timeoutSeconds = seconds; }
  // SYSSWAP /Q, /S:n and /S:n /N.
  void setBatch(BatchUse::Kind kind, int16_t entry = 0, bool noRestart = false) {
    config_.batch.kind = kind;
    config_.batch.entry = entry;
    config_.batch.noRestart = noRestart;
  }
  void setControllerResets(bool resets) { config_.controllerResets = resets; }
  // Drive `letter`'s root holds at most `entries` names, as on a FAT12/16 disk.
  void setRootEntries(char letter, unsigned entries) { config_.rootEntries[letter] = entries; }
  // The file and interpreter operations of the last run, in order.
  const std::vector<std::string>& operations() const { return session_->faults.log(); }

  // Runs the program with the script; returns the transcript.
  std::string run(const std::string& script);

  const Outcome& outcome() const { return outcome_; }
  const VirtualConsole& console() const { return session_->console; }
  const VirtualMachine& machine() const { return session_->machine; }
  const VirtualMouse& mouse() const { return session_->mouse; }
  std::vector<std::string> commands() const;
  const std::string& transcript() const { return transcript_; }

  static std::vector<ScreenShot> screens(const std::string& transcript);

 private:
  std::string root_;
  HeadlessConfig config_;
  std::unique_ptr<HeadlessSession> session_;
  std::string transcript_;
  Outcome outcome_;
};

// Joins lines with CR LF after each, as DOS text files are written.
std::string dosLines(const std::vector<std::string>& lines);
