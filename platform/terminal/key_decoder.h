// Implements: the terminal's input bytes as PC key presses and mouse reports, one byte at a time.
// Relies on platform/console.h (RawKey), platform/bios.h (state bits) and cp437.h; does no I/O.
#pragma once

#include <stdint.h>

#include "platform/console.h"

// An SGR (or older X10) mouse report as the terminal sent it.
struct MouseReport {
  uint16_t code = 0;    // button code: bits 0-1 button (3 none), +4/8/16 modifiers, +32 motion, +64 wheel
  uint16_t column = 0;  // 1-based cell
  uint16_t row = 0;
  bool release = false;  // SGR final 'm', or an X10 report with button 3
};

struct InputEvent {
  enum class Kind : uint8_t { Key, Mouse } kind = Kind::Key;
  RawKey key;
  MouseReport mouse;
};

// Understands the key sequences of xterm (SS3 and CSI with modifier parameters), the VT220 and
// rxvt forms (CSI n~ with ~ ^ $ @ finals), the Linux console (CSI [A..[E), tmux, kitty's CSI u
// (with its keypad codes), xterm's modifyOtherKeys, application keypad mode (SS3 p..y), UTF-8
// text and mouse reports. Every byte gives at most one event, and so does a timeout.
class KeyDecoder {
 public:
  // Takes one byte; true when it completes an event.
  bool feed(uint8_t byte, InputEvent& event);
  // No further byte came for a while: a sequence still open ends here. A lone ESC is the
  // Escape key, ESC [ and ESC O are Alt+[ and Alt+O; anything else open is dropped.
  bool timeout(InputEvent& event);
  // True while the bytes so far are the start of a longer sequence.
  bool midSequence() const { return state_ != State::Ground; }

 private:
  enum class State : uint8_t { Ground, Escape, Csi, Ss3, LinuxFunction, X10Mouse, Utf8, Discard };
  static constexpr int kMaxParams = 4;
  static constexpr int kMaxSequence = 32;  // a longer one is garbage: skipped up to its final byte

  bool ground(uint8_t byte, InputEvent& event);
  bool escape(uint8_t byte, InputEvent& event);
  bool csi(uint8_t byte, InputEvent& event);
  bool ss3(uint8_t byte, InputEvent& event);
  bool linuxFunction(uint8_t byte, InputEvent& event);
  bool x10Mouse(uint8_t byte, InputEvent& event);
  bool utf8(uint8_t byte, InputEvent& event);
  bool discard(uint8_t byte, InputEvent& event);
  bool dispatchCsi(uint8_t final, InputEvent& event);
  bool tildeKey(uint8_t final, InputEvent& event);
  // The modifier parameter of a CSI key (xterm: 1 + Shift 1, Alt 2, Ctrl 4), as BIOS state bits.
  uint8_t csiModifiers() const;
  void startSequence(State state);

  State state_ = State::Ground;
  int length_ = 0;  // bytes of the open sequence
  uint16_t params_[kMaxParams] = {};
  int paramCount_ = 0;
  bool inSubParam_ = false;  // after ':' (kitty's alternate keys): ignored up to the next ';'
  uint8_t prefix_ = 0;       // private marker right after CSI: '<', '=', '>' or '?'
  uint8_t ss3Modifier_ = 0;  // old xterm form ESC O 2 P
  uint8_t x10_[3] = {};
  int x10Count_ = 0;
  uint32_t codePoint_ = 0;
  int utf8Remaining_ = 0;
};
