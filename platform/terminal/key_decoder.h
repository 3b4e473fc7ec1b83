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
// (with its keypad codes), xterm's modifyOtherKeys, application keypad mode (SS3 p..y), an ESC
// before any of these (how rxvt sends Alt with a key), UTF-8 text and mouse reports.
// Every byte gives at most one event, and so does a timeout, but for a doubled ESC: ESC ESC
// followed by a key that is no sequence, or by the timeout, is two presses, and the second one
// waits in takeHeld().
class KeyDecoder {
 public:
  // Takes one byte; true when it completes an event.
  bool feed(uint8_t byte, InputEvent& event);
  // No further byte came for a while: an escape sequence still open ends here. A lone ESC is
  // the Escape key, ESC [ and ESC O are Alt+[ and Alt+O; anything else open is dropped. A UTF-8
  // character is left open: terminals send one whole, so its other bytes are on their way.
  bool timeout(InputEvent& event);
  // The second press of the last feed() or timeout(); each is taken once.
  bool takeHeld(InputEvent& event);
  // True while timeout() would end something: an escape sequence is open (a UTF-8 character
  // that is open gives way to any byte that cannot continue it).
  bool waitsForTimeout() const { return state_ != State::Ground && state_ != State::Utf8; }

 private:
  enum class State : uint8_t {
    Ground, Escape, DoubleEscape, Csi, Ss3, LinuxFunction, X10Mouse, Utf8, Discard
  };
  static constexpr int kMaxParams = 4;
  static constexpr int kMaxSequence = 32;  // a longer one is garbage: skipped up to its final byte

  bool ground(uint8_t byte, InputEvent& event);
  bool escape(uint8_t byte, InputEvent& event);
  bool doubleEscape(uint8_t byte, InputEvent& event);
  bool csi(uint8_t byte, InputEvent& event);
  bool ss3(uint8_t byte, InputEvent& event);
  bool ss3Key(uint8_t byte, InputEvent& event) const;
  bool linuxFunction(uint8_t byte, InputEvent& event);
  bool x10Mouse(uint8_t byte, InputEvent& event);
  bool utf8(uint8_t byte, InputEvent& event);
  bool discard(uint8_t byte, InputEvent& event);
  bool dispatchCsi(uint8_t final, InputEvent& event);
  bool tildeKey(uint8_t final, InputEvent& event);
  // The modifier parameter of a CSI key (xterm: 1 + Shift 1, Alt 2, Ctrl 4), as BIOS state bits.
  uint8_t csiModifiers() const;
  void startSequence(State state);
  // A key of a sequence that came after ESC ESC gets Alt, as Alt+F1 is still F1 on a PC.
  bool withPrefix(bool got, InputEvent& event) const;
  void hold(const InputEvent& event);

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
  bool altPrefix_ = false;  // the open CSI or SS3 sequence came after ESC ESC
  bool hasHeld_ = false;
  InputEvent held_;
};
