// One run of SysSWAP on the virtual PC: the bundle the headless runner and the tests share.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/host_drives.h"
#include "platform/host/host_files.h"
#include "platform/host/host_interpreter.h"
#include "platform/virtual/comspec_interpreter.h"
#include "platform/virtual/fault_injection.h"
#include "platform/virtual/recording_interpreter.h"
#include "platform/virtual/script.h"
#include "platform/virtual/virtual_pc.h"
#include "program/program.h"
#include "runtime/runtime.h"

struct HeadlessConfig {
  HostDrives::DriveMap drives;                     // letter -> host directory
  std::map<std::string, std::string> environment;  // the DOS environment (SYSSWAP, COMSPEC)
  VirtualMouse::Model mouse = VirtualMouse::Model::None;
  std::vector<ScriptEvent> script;
  FaultPlan fault;  // by default no operation fails
  int16_t timeoutSeconds = 0;  // as SYSSWAP /T:n gives it
  BatchUse batch{};             // as SYSSWAP /Q or /S:n [/N] gives it
  bool controllerResets = true;  // false: the keyboard controller ignores the reset command
  std::map<char, unsigned> rootEntries;  // letter -> the fixed number of its root's entries
};

class HeadlessSession {
 public:
  HeadlessSession(const HeadlessConfig& config, std::ostream& transcript);
  // Runs the program to its end; the transcript ends with the final screen and how it ended.
  Outcome run();

  VirtualConsole console;
  VirtualMouse mouse;
  VirtualMachine machine;
  HostDrives drives;
  HostFiles files;
  HostInterpreter interpreter;
  ComspecInterpreter comspec;  // the built-in interpreter only where COMSPEC names a program
  // Every file and interpreter operation of the program passes here and is counted.
  FaultInjector faults;
  FaultyTextFile faultyFiles;
  HostFiles faultyCopyFiles;  // what a COPY gone wrong writes with
  FaultyInterpreter faultyInterpreter;
  // Each command line's child writes over lent memory, whether or not it starts.
  ChildMemoryUse children;
  RecordingInterpreter recording;

 private:
  std::ostream& transcript_;
  ScriptPlayer player_;
  // Outermost: the script counts the command lines as the transcript shows them.
  ScriptedInterpreter scripted_;
  int16_t timeoutSeconds_;
  BatchUse batch_{};
};

// The transcript's last line for an outcome: `exit N`, `restart warm|cold` or `end of script`.
std::string outcomeLine(const Outcome& outcome);
