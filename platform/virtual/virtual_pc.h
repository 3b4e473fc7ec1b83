// Implements: the virtual PC, an in-memory machine for tests and the headless runner: screen
// cells, scripted keyboard and mouse, a virtual clock, machine memory writes, an environment and
// the memory lent to child programs.
// Relies on the shared cell console, the host files and interpreter, and the script events.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/cell_console.h"
#include "platform/command_interpreter.h"
#include "platform/host/interpreter_output.h"
#include "platform/machine_control.h"
#include "platform/mouse_driver.h"
#include "platform/virtual/script.h"

// Where the virtual PC reports what it does (the runner's transcript); may be null.
using TranscriptSink = std::ostream*;

class VirtualConsole final : public GridConsole, public InterpreterOutput {
 public:
  void setTextMode() override {}
  void beep() override;
  bool readRawKey(RawKey& key) override;
  uint32_t clockMs() override { return clock_; }
  bool idle(Wait kind) override;
  // What the command interpreter prints lands on the screen like any other text.
  void print(const char* text, unsigned length) override;
  void clearAll() override { clearAllRows(0x07); }

  void setTranscript(TranscriptSink sink) { transcript_ = sink; }
  void setIdleHandler(std::function<bool(Wait)> handler) { onIdle_ = std::move(handler); }
  void press(const RawKey& key) { keys_.push_back(key); }
  void advanceClock(uint32_t ms) { clock_ += ms; }
  int beeps() const { return beeps_; }
  // The screen as the transcript shows it: `screen`, 25 rows of text, 25 rows of attributes.
  void printScreen(std::ostream& out) const;
  // One row's text as UTF-8 (no frame marks), for tests.
  std::string rowText(int row) const;

 private:
  std::deque<RawKey> keys_;
  std::function<bool(Wait)> onIdle_;
  TranscriptSink transcript_ = nullptr;
  uint32_t clock_ = 0;
  int beeps_ = 0;
};

class VirtualMouse final : public MouseDriver {
 public:
  enum class Model { None, Iret, NoReset, Present };
  explicit VirtualMouse(Model model = Model::None) : model_(model) {}
  bool mouseDriverPresent() override;
  uint16_t mouseReset() override;
  void mouseHidePointer() override { ++calls_; }
  uint16_t mouseButtons() override { return buttons_; }
  int16_t mouseMotionY() override;
  int16_t mousePointerRow() override { return 0; }  // a DOS driver's hidden pointer

  void setButtons(uint16_t buttons) { buttons_ = buttons; }
  void addMotion(int mickeys) { motion_ += mickeys; }
  int driverCalls() const { return calls_; }

 private:
  Model model_;
  uint16_t buttons_ = 0;
  int motion_ = 0;
  int calls_ = 0;
};

class VirtualMachine final : public MachineControl {
 public:
  void environmentValue(const char* name, Text& value) override;
  void diskReset() override;
  void clearKeyboardFlags() override;
  // The steps of platform/restart_sequence.h as machine events: `cmos II VV`, `reset controller`
  // and, when the controller does not reset the PC, `reset jump FFFF:0000`.
  void restartMachine(RestartKind kind) override;
  void holdStops(bool held) override;
  // Lent memory is written over by every child program run from then on (childRuns), as
  // COMMAND.COM and COPY use the memory DOS gives them.
  void lendMemory(void* from, unsigned bytes) override;
  Status reclaimMemory() override;

  // A child program runs now: it fills all of the memory lent to it with bytes of its own.
  void childRuns();
  // A child left a resident program in the lent memory: it cannot be taken back from then on.
  void keepLentMemoryTaken() { lentMemoryTaken_ = true; }
  unsigned bytesLent() const { return lentBytes_; }

  void setTranscript(TranscriptSink sink) { transcript_ = sink; }
  // A keyboard controller that takes the reset command and does nothing (a PC without one).
  void setControllerResets(bool resets) { controllerResets_ = resets; }
  void setEnvironment(const std::string& name, const std::string& value) { environment_[name] = value; }
  uint8_t keyboardFlags() const { return keyboardFlags_; }
  void setKeyboardFlags(uint8_t flags) { keyboardFlags_ = flags; }
  // Every byte written to machine memory, in order, as (absolute address, value).
  const std::vector<std::pair<uint32_t, uint8_t>>& pokes() const { return pokes_; }
  int diskResets() const { return diskResets_; }
  // Whether stop requests are held now, and whether they ever were.
  bool stopsHeld() const { return stopsHeld_; }
  bool stopsWereHeld() const { return stopsWereHeld_; }

 private:
  friend struct VirtualPcSteps;
  void poke(uint16_t segment, uint16_t offset, uint8_t value);
  void restartStep(const std::string& step);

  std::map<std::string, std::string> environment_;
  std::vector<std::pair<uint32_t, uint8_t>> pokes_;
  TranscriptSink transcript_ = nullptr;
  uint8_t keyboardFlags_ = 0;
  int diskResets_ = 0;
  bool controllerResets_ = true;
  bool stopsHeld_ = false;
  bool stopsWereHeld_ = false;
  uint8_t* lent_ = nullptr;
  unsigned lentBytes_ = 0;
  bool lentMemoryTaken_ = false;
};

// Feeds a script to the virtual PC: at each wait of the program the events up to and including
// the next input event take effect; an event bound to a command line takes effect while that
// command line is given.
class ScriptPlayer {
 public:
  ScriptPlayer(VirtualConsole& console, VirtualMouse& mouse, VirtualMachine& machine,
               std::vector<ScriptEvent> events, TranscriptSink transcript);
  // The console's idle point; false once the script is used up and the program waits for input.
  bool onIdle(Wait kind);
  // A command line is being given to the interpreter.
  void onCommand();
  bool finished() const { return next_ == events_.size(); }

 private:
  void apply(const ScriptEvent& event);

  VirtualConsole& console_;
  VirtualMouse& mouse_;
  VirtualMachine& machine_;
  std::vector<ScriptEvent> events_;       // in script order
  std::vector<ScriptEvent> duringCommand_;  // bound to a command line, in script order
  size_t next_ = 0;
  int commands_ = 0;
  TranscriptSink transcript_;
};

// The child program of every command line, in the memory the program lent (VirtualMachine).
class ChildMemoryUse final : public CommandInterpreter {
 public:
  ChildMemoryUse(CommandInterpreter& inner, VirtualMachine& machine)
      : inner_(inner), machine_(machine) {}
  Status runCommand(const Text& line) override {
    machine_.childRuns();
    return inner_.runCommand(line);
  }

 private:
  CommandInterpreter& inner_;
  VirtualMachine& machine_;
};

// Tells the script player of every command line before another interpreter runs it.
class ScriptedInterpreter final : public CommandInterpreter {
 public:
  ScriptedInterpreter(CommandInterpreter& inner, ScriptPlayer& player)
      : inner_(inner), player_(player) {}
  Status runCommand(const Text& line) override {
    const Status status = inner_.runCommand(line);
    player_.onCommand();
    return status;
  }

 private:
  CommandInterpreter& inner_;
  ScriptPlayer& player_;
};
