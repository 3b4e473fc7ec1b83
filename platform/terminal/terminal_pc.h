// Implements: the terminal PC's Console (the cell grid drawn on the terminal, keys from its
// input), its MouseDriver (the terminal's mouse reports) and its MachineControl.
// Relies on the shared GridConsole, the terminal device, input and painter, InterpreterOutput,
// the endings' texts and the run's outcome for what a signal says once a switch has begun.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/cell_console.h"
#include "platform/host/interpreter_output.h"
#include "platform/machine_control.h"
#include "platform/mouse_driver.h"
#include "platform/outcome.h"
#include "platform/terminal/screen_painter.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/terminal_input.h"

class TerminalConsole final : public GridConsole, public InterpreterOutput {
 public:
  // How often a pause looks at the clock: the console is not told when a pause ends.
  static constexpr int kPauseStepMs = 50;

  TerminalConsole(TerminalDevice& device, TerminalInput& input, const TerminalProfile& profile);

  void setTextMode() override {}  // the terminal shows the 80x25 colour grid all the time
  void beep() override { output_ += '\a'; }
  // The next key press. The terminal's interrupt, quit and suspend keys (Ctrl+C, Ctrl+\,
  // Ctrl+Z as stty has them) act at the next wait instead, but for Ctrl+C while stops are
  // held, which is dropped; while the notice of a small terminal is up, no key comes.
  bool readRawKey(RawKey& key) override;
  uint32_t clockMs() override;
  // Draws the frame, then waits until something can change: input, a signal, the next time
  // the input must be looked at (an Escape, a click held), a pause's next step. False once the
  // terminal is gone.
  bool idle(Wait kind) override;
  // What the command interpreter prints lands on the screen like any other text.
  void print(const char* text, unsigned length) override;
  void clearAll() override { clearAllRows(0x07); }

  // Brings the terminal up to date: the changed cells, or the notice when it is too small (the
  // first time, with a request to the terminal to grow to 80x25).
  void present();

 private:
  // Acts on what signals and the keys of the terminal settings asked for: a stop, a
  // continue, an end.
  void actOnRequests();
  void checkSize();

  TerminalDevice& device_;
  TerminalInput& input_;
  ScreenPainter painter_;
  std::string output_;
  int columns_ = 0, rows_ = 0;  // the size at the last frame
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  bool growAsked_ = false;  // a terminal found too small was asked once to grow to the grid
  int keySignal_ = 0;  // the signal a key asked for, acted on at the next wait
  uint64_t startMs_;
};

class TerminalMouse final : public MouseDriver {
 public:
  TerminalMouse(TerminalInput& input, bool reporting) : input_(input), reporting_(reporting) {}
  // A driver is there when the terminal reports the mouse.
  bool mouseDriverPresent() override { return reporting_; }
  uint16_t mouseReset() override;
  void mouseHidePointer() override {}  // the terminal draws its own pointer
  uint16_t mouseButtons() override { return reporting_ ? input_.buttons() : 0; }
  int16_t mouseMotionY() override { return reporting_ ? input_.takeMotion() : 0; }
  // The terminal's pointer is visible and reported where it is.
  int16_t mousePointerRow() override { return reporting_ ? input_.pointerRow() : 0; }

 private:
  TerminalInput& input_;
  bool reporting_;
};

class TerminalMachine final : public MachineControl {
 public:
  explicit TerminalMachine(TerminalDevice& device) : device_(device) {}
  // The run's outcome, where a switch says what it verified: a signal after its checks tells it.
  void follow(const Outcome& outcome) { outcome_ = &outcome; }
  void environmentValue(const char* name, Text& value) override;
  void diskReset() override;
  // The terminal sends each key with its own modifiers and keeps the lock keys to itself, so
  // there is no shift or lock state here to clear.
  void clearKeyboardFlags() override {}
  // A hosted PC: the run ends as a restart and main() hands over from the outcome.
  void restartMachine(RestartKind) override {}
  // The device holds hang-up, terminate and quit until the release, and ignores Ctrl+C.
  void holdStops(bool held) override;
  // A host process has its memory to itself: nothing is lent.
  void lendMemory(void*, unsigned) override {}
  Status reclaimMemory() override { return Status(); }

 private:
  TerminalDevice& device_;
  const Outcome* outcome_ = nullptr;
  Outcome::Files filesAtHold_ = Outcome::Files::Untouched;
};
