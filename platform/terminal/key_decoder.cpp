// Implements: the terminal key decoder (byte sequences to PC key presses and mouse reports).
// Relies on the PC scan codes of platform/host/pc_keyboard.h for typed characters and on cp437.h.
#include "platform/terminal/key_decoder.h"

#include "platform/bios.h"
#include "platform/host/cp437.h"
#include "platform/host/pc_keyboard.h"

namespace {
constexpr uint8_t kEsc = 0x1B;

// PC scan codes of the keys that have no character of their own.
namespace scan {
constexpr uint8_t kEscape = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C;
constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kCentre = 0x4C;
constexpr uint8_t kRight = 0x4D, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kInsert = 0x52;
constexpr uint8_t kDelete = 0x53;
}  // namespace scan

InputEvent keyEvent(uint8_t scanCode, uint8_t character, bool extended, uint8_t state) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = RawKey{scanCode, character, extended, state};
  return e;
}

InputEvent escapeKey() { return keyEvent(scan::kEscape, 0x1B, false, 0); }

InputEvent cursorBlock(uint8_t scanCode, uint8_t state) {
  return keyEvent(scanCode, 0, true, state);
}

InputEvent functionKey(int number, uint8_t state) {
  return keyEvent(static_cast<uint8_t>(scan::kF1 + number - 1), 0, false, state);
}

// A typed character, with what Ctrl and Alt do to it on a PC keyboard.
InputEvent characterKey(uint8_t character, uint8_t state) {
  const uint8_t base = (character >= 'A' && character <= 'Z') ? static_cast<uint8_t>(character + 32)
                                                               : character;
  const uint8_t scanCode = rawKeyForCharacter(base, 0).scan;
  uint8_t out = character;
  if ((state & bios::kCtrl) && base >= 'a' && base <= 'z') out = static_cast<uint8_t>(base - 0x60);
  if (state & bios::kAlt) out = 0;  // Alt+key has no character on a PC
  return keyEvent(scanCode, out, false, state);
}

// Control bytes: Ctrl+letter gives its character code with the letter's scan code.
// `alt`: ESC came first, which is how terminals send Alt with a key.
InputEvent controlKey(uint8_t byte, bool alt) {
  InputEvent e;
  switch (byte) {
    case 0x0D:
    case 0x0A: e = keyEvent(scan::kEnter, 0x0D, false, 0); break;
    case 0x08:
    case 0x7F: e = keyEvent(scan::kBackspace, 0x08, false, 0); break;
    case 0x09: e = keyEvent(scan::kTab, 0x09, false, 0); break;
    case 0x00: e = keyEvent(0x03, 0, false, bios::kCtrl); break;  // Ctrl+2
    case 0x1C: e = keyEvent(0x2B, byte, false, bios::kCtrl); break;
    case 0x1D: e = keyEvent(0x1B, byte, false, bios::kCtrl); break;
    case 0x1E: e = keyEvent(0x07, byte, false, bios::kCtrl); break;
    case 0x1F: e = keyEvent(0x0C, byte, false, bios::kCtrl); break;
    default:
      e = keyEvent(rawKeyForCharacter(static_cast<uint8_t>('a' + byte - 1), 0).scan, byte, false,
                   bios::kCtrl);
  }
  if (alt) {
    e.key.state |= bios::kAlt;
    e.key.character = 0;  // Alt+key has no character on a PC
  }
  return e;
}

// A key named by its Unicode code point (kitty's CSI u, xterm's modifyOtherKeys).
bool codePointKey(uint32_t code, uint8_t state, InputEvent& event) {
  switch (code) {
    case 27: event = keyEvent(scan::kEscape, 0x1B, false, state); return true;
    case 13: event = keyEvent(scan::kEnter, 0x0D, false, state); return true;
    case 9: event = keyEvent(scan::kTab, (state & bios::kShiftLeft) ? 0 : 0x09, false, state); return true;
    case 8:
    case 127: event = keyEvent(scan::kBackspace, 0x08, false, state); return true;
    default: break;
  }
  if (code >= 0x20 && code < 0x7F) {
    uint8_t c = static_cast<uint8_t>(code);
    if ((state & bios::kShiftLeft) && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    event = characterKey(c, state);
    return true;
  }
  // kitty's keypad keys: digits while Num Lock is on, the cursor keys of the keypad otherwise;
  // keypad / and Enter stand in the extended part of the keyboard.
  static const struct {
    uint32_t code;
    uint8_t scanCode;
    uint8_t character;
    bool extended;
  } kKeypad[] = {
      {57399, scan::kInsert, '0', false}, {57400, scan::kEnd, '1', false},
      {57401, scan::kDown, '2', false},   {57402, scan::kPgDn, '3', false},
      {57403, scan::kLeft, '4', false},   {57404, scan::kCentre, '5', false},
      {57405, scan::kRight, '6', false},  {57406, scan::kHome, '7', false},
      {57407, scan::kUp, '8', false},     {57408, scan::kPgUp, '9', false},
      {57409, scan::kDelete, '.', false}, {57410, 0x35, '/', true},
      {57411, 0x37, '*', false},          {57412, 0x4A, '-', false},
      {57413, 0x4E, '+', false},          {57414, scan::kEnter, 0x0D, true},
      {57417, scan::kLeft, 0, false},     {57418, scan::kRight, 0, false},
      {57419, scan::kUp, 0, false},       {57420, scan::kDown, 0, false},
      {57421, scan::kPgUp, 0, false},     {57422, scan::kPgDn, 0, false},
      {57423, scan::kHome, 0, false},     {57424, scan::kEnd, 0, false},
      {57425, scan::kInsert, 0, false},   {57426, scan::kDelete, 0, false},
      {57427, scan::kCentre, 0, false},
  };
  for (const auto& k : kKeypad)
    if (k.code == code) {
      event = keyEvent(k.scanCode, k.character, k.extended, state);
      return true;
    }
  uint8_t byte = 0;
  if (code >= 0x80 && code < 0xE000 && cp437::fromUnicode(static_cast<char32_t>(code), byte)) {
    event = keyEvent(0, (state & bios::kAlt) ? 0 : byte, false, state);
    return true;
  }
  return false;
}

// The modifier number of xterm and kitty (1 + bits) as BIOS state bits; locks are not taken
// over, since the program could not switch the terminal's locks off as it does the BIOS's.
uint8_t modifierBits(uint16_t parameter) {
  if (parameter < 2) return 0;
  const unsigned bits = parameter - 1u;
  uint8_t state = 0;
  if (bits & 1) state |= bios::kShiftLeft;
  if (bits & 2) state |= bios::kAlt;
  if (bits & 4) state |= bios::kCtrl;
  return state;
}
}  // namespace

void KeyDecoder::startSequence(State state) {
  state_ = state;
  // Every sequence counts its own length, a UTF-8 character as much as an escape sequence.
  if (state == State::Escape || state == State::Utf8) length_ = 1;
  if (state == State::Csi) {
    paramCount_ = 0;
    params_[0] = 0;
    inSubParam_ = false;
    prefix_ = 0;
  }
  if (state == State::Ss3) ss3Modifier_ = 0;
  if (state != State::Csi && state != State::Ss3) altPrefix_ = false;
}

bool KeyDecoder::withPrefix(bool got, InputEvent& event) const {
  if (got && altPrefix_ && event.kind == InputEvent::Kind::Key) {
    event.key.state |= bios::kAlt;
    event.key.character = 0;  // Alt+key has no character on a PC
  }
  return got;
}

void KeyDecoder::hold(const InputEvent& event) {
  held_ = event;
  hasHeld_ = true;
}

bool KeyDecoder::takeHeld(InputEvent& event) {
  if (!hasHeld_) return false;
  hasHeld_ = false;
  event = held_;
  return true;
}

bool KeyDecoder::feed(uint8_t byte, InputEvent& event) {
  if (state_ != State::Ground && state_ != State::Discard && ++length_ > kMaxSequence)
    state_ = State::Discard;
  switch (state_) {
    case State::Ground: return ground(byte, event);
    case State::Escape: return escape(byte, event);
    case State::DoubleEscape: return doubleEscape(byte, event);
    case State::Csi: return csi(byte, event);
    case State::Ss3: return ss3(byte, event);
    case State::LinuxFunction: return linuxFunction(byte, event);
    case State::X10Mouse: return x10Mouse(byte, event);
    case State::Utf8: return utf8(byte, event);
    case State::Discard: return discard(byte, event);
  }
  return false;
}

bool KeyDecoder::discard(uint8_t byte, InputEvent& event) {
  if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::Ground;
    return false;
  }
  if (byte >= 0x20) return false;
  state_ = State::Ground;
  return ground(byte, event);
}

bool KeyDecoder::timeout(InputEvent& event) {
  if (!waitsForTimeout()) return false;
  const State open = state_;
  state_ = State::Ground;
  InputEvent last;
  switch (open) {
    case State::Escape: event = escapeKey(); return true;
    case State::DoubleEscape:  // Escape pressed twice
      event = escapeKey();
      hold(escapeKey());
      return true;
    case State::Csi:
      if (paramCount_ > 0 || prefix_) return false;
      last = characterKey('[', bios::kAlt);
      break;
    case State::Ss3:
      if (ss3Modifier_) return false;
      last = characterKey('O', bios::kAlt | bios::kShiftLeft);
      break;
    default: return false;
  }
  if (!altPrefix_) {
    event = last;
    return true;
  }
  event = escapeKey();  // the first of the two ESCs stood alone
  hold(last);
  return true;
}

bool KeyDecoder::ground(uint8_t byte, InputEvent& event) {
  if (byte == kEsc) {
    startSequence(State::Escape);
    return false;
  }
  if (byte < 0x20 || byte == 0x7F) {
    event = controlKey(byte, false);
    return true;
  }
  if (byte < 0x80) {
    event = characterKey(byte, 0);
    return true;
  }
  // UTF-8 lead bytes; stray continuation bytes and invalid leads are dropped.
  if (byte >= 0xC2 && byte <= 0xF4) {
    utf8Remaining_ = byte >= 0xF0 ? 3 : (byte >= 0xE0 ? 2 : 1);
    codePoint_ = byte & (byte >= 0xF0 ? 0x07 : (byte >= 0xE0 ? 0x0F : 0x1F));
    startSequence(State::Utf8);
  }
  return false;
}

bool KeyDecoder::utf8(uint8_t byte, InputEvent& event) {
  if ((byte & 0xC0) != 0x80) {  // a broken character: drop it, the byte starts anew
    state_ = State::Ground;
    return ground(byte, event);
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--utf8Remaining_ > 0) return false;
  state_ = State::Ground;
  uint8_t character = 0;
  if (!cp437::fromUnicode(static_cast<char32_t>(codePoint_), character)) return false;
  event = keyEvent(0, character, false, 0);  // typed with Alt+keypad on a PC: no scan code
  return true;
}

bool KeyDecoder::escape(uint8_t byte, InputEvent& event) {
  if (byte == '[') {
    startSequence(State::Csi);
    return false;
  }
  if (byte == 'O') {
    startSequence(State::Ss3);
    return false;
  }
  if (byte == kEsc) {  // Escape pressed, or rxvt's Alt before a key sequence: the next byte tells
    state_ = State::DoubleEscape;
    return false;
  }
  // ESC before a key is how terminals send Alt with it.
  state_ = State::Ground;
  if (byte < 0x20 || byte == 0x7F) {
    event = controlKey(byte, true);
    return true;
  }
  if (byte < 0x80) {
    event = characterKey(byte, bios::kAlt);
    return true;
  }
  return ground(byte, event);
}

bool KeyDecoder::doubleEscape(uint8_t byte, InputEvent& event) {
  if (byte == '[' || byte == 'O') {
    startSequence(byte == '[' ? State::Csi : State::Ss3);
    altPrefix_ = true;
    return false;
  }
  // The first ESC was the Escape key; the second goes with this byte.
  event = escapeKey();
  startSequence(State::Escape);
  InputEvent second;
  if (escape(byte, second)) hold(second);
  return true;
}

bool KeyDecoder::csi(uint8_t byte, InputEvent& event) {
  const bool atStart = paramCount_ == 0 && !prefix_;
  if (byte == '[' && atStart) {
    state_ = State::LinuxFunction;
    return false;
  }
  if (atStart && (byte == '<' || byte == '=' || byte == '>' || byte == '?')) {
    prefix_ = byte;
    return false;
  }
  if (byte >= '0' && byte <= '9') {
    if (inSubParam_) return false;
    if (paramCount_ == 0) paramCount_ = 1;
    uint32_t v = params_[paramCount_ - 1] * 10u + (byte - '0');
    params_[paramCount_ - 1] = static_cast<uint16_t>(v > 65535 ? 65535 : v);
    return false;
  }
  if (byte == ';') {
    if (paramCount_ == 0) paramCount_ = 1;
    if (paramCount_ < kMaxParams) params_[paramCount_++] = 0;
    inSubParam_ = false;
    return false;
  }
  if (byte == ':') {
    inSubParam_ = true;
    return false;
  }
  // rxvt ends its Shift forms in '$', which elsewhere is an intermediate byte.
  if ((byte >= 0x40 && byte <= 0x7E) || byte == '$') {
    state_ = State::Ground;
    if (byte == 'M' && !prefix_ && paramCount_ == 0) {  // X10 mouse: three raw bytes follow
      x10Count_ = 0;
      state_ = State::X10Mouse;
      return false;
    }
    return withPrefix(dispatchCsi(byte, event), event);
  }
  if (byte >= 0x20 && byte <= 0x2F) return false;  // other intermediates: the final decides
  // A control byte cuts the sequence short; it counts as input of its own.
  state_ = State::Ground;
  return ground(byte, event);
}

uint8_t KeyDecoder::csiModifiers() const {
  if (paramCount_ >= 2) return modifierBits(params_[1]);
  if (paramCount_ == 1) return modifierBits(params_[0]);  // the short form CSI 2P
  return 0;
}

bool KeyDecoder::dispatchCsi(uint8_t final, InputEvent& event) {
  if (prefix_ == '<') {
    if ((final != 'M' && final != 'm') || paramCount_ < 3) return false;
    event.kind = InputEvent::Kind::Mouse;
    event.mouse = MouseReport{params_[0], params_[1], params_[2], final == 'm'};
    return true;
  }
  if (prefix_) return false;  // replies to queries and private reports are no keys
  const uint8_t state = csiModifiers();
  switch (final) {
    case 'A': event = cursorBlock(scan::kUp, state); return true;
    case 'B': event = cursorBlock(scan::kDown, state); return true;
    case 'C': event = cursorBlock(scan::kRight, state); return true;
    case 'D': event = cursorBlock(scan::kLeft, state); return true;
    case 'H': event = cursorBlock(scan::kHome, state); return true;
    case 'F': event = cursorBlock(scan::kEnd, state); return true;
    case 'E': event = keyEvent(scan::kCentre, 0, false, state); return true;
    case 'P': event = functionKey(1, state); return true;
    case 'Q': event = functionKey(2, state); return true;
    case 'R': event = functionKey(3, state); return true;
    case 'S': event = functionKey(4, state); return true;
    case 'Z': event = keyEvent(scan::kTab, 0, false, state | bios::kShiftLeft); return true;
    // rxvt: Shift+arrow
    case 'a': event = cursorBlock(scan::kUp, bios::kShiftLeft); return true;
    case 'b': event = cursorBlock(scan::kDown, bios::kShiftLeft); return true;
    case 'c': event = cursorBlock(scan::kRight, bios::kShiftLeft); return true;
    case 'd': event = cursorBlock(scan::kLeft, bios::kShiftLeft); return true;
    case 'u':
      if (paramCount_ == 0) return false;
      return codePointKey(params_[0], paramCount_ >= 2 ? modifierBits(params_[1]) : 0, event);
    case '~':
    case '^':
    case '$':
    case '@': return tildeKey(final, event);
    default: return false;
  }
}

bool KeyDecoder::tildeKey(uint8_t final, InputEvent& event) {
  if (paramCount_ == 0) return false;
  // xterm's modifyOtherKeys: CSI 27 ; modifier ; code ~
  if (params_[0] == 27 && paramCount_ >= 3)
    return codePointKey(params_[2], modifierBits(params_[1]), event);
  uint8_t state = paramCount_ >= 2 ? modifierBits(params_[1]) : 0;
  if (final == '^') state |= bios::kCtrl;
  if (final == '$') state |= bios::kShiftLeft;
  if (final == '@') state |= bios::kCtrl | bios::kShiftLeft;
  const uint16_t code = params_[0];
  switch (code) {
    case 1:
    case 7: event = cursorBlock(scan::kHome, state); return true;
    case 2: event = cursorBlock(scan::kInsert, state); return true;
    case 3: event = cursorBlock(scan::kDelete, state); return true;
    case 4:
    case 8: event = cursorBlock(scan::kEnd, state); return true;
    case 5: event = cursorBlock(scan::kPgUp, state); return true;
    case 6: event = cursorBlock(scan::kPgDn, state); return true;
    default: break;
  }
  // VT220 numbering of the function keys; 23-34 are what the Linux console and rxvt send for
  // Shift+F1..F10 (they double as F11/F12 elsewhere, which a PC program of this kind never used).
  static const uint8_t kFunction[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
  static const uint8_t kShifted[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 10; ++i) {
    if (code == kFunction[i]) {
      event = functionKey(i + 1, state);
      return true;
    }
    if (code == kShifted[i]) {
      event = functionKey(i + 1, state | bios::kShiftLeft);
      return true;
    }
  }
  return false;
}

bool KeyDecoder::ss3(uint8_t byte, InputEvent& event) {
  if (byte >= '0' && byte <= '9') {  // old xterm: ESC O 2 P is Shift+F1
    ss3Modifier_ = static_cast<uint8_t>(ss3Modifier_ * 10 + (byte - '0'));
    return false;
  }
  state_ = State::Ground;
  if (withPrefix(ss3Key(byte, event), event)) return true;
  return byte < 0x20 ? ground(byte, event) : false;
}

bool KeyDecoder::ss3Key(uint8_t byte, InputEvent& event) const {
  const uint8_t state = modifierBits(ss3Modifier_);
  switch (byte) {
    case 'A': event = cursorBlock(scan::kUp, state); return true;  // application cursor mode
    case 'B': event = cursorBlock(scan::kDown, state); return true;
    case 'C': event = cursorBlock(scan::kRight, state); return true;
    case 'D': event = cursorBlock(scan::kLeft, state); return true;
    case 'H': event = cursorBlock(scan::kHome, state); return true;
    case 'F': event = cursorBlock(scan::kEnd, state); return true;
    case 'P': event = functionKey(1, state); return true;
    case 'Q': event = functionKey(2, state); return true;
    case 'R': event = functionKey(3, state); return true;
    case 'S': event = functionKey(4, state); return true;
    // rxvt: Ctrl+arrow
    case 'a': event = cursorBlock(scan::kUp, bios::kCtrl); return true;
    case 'b': event = cursorBlock(scan::kDown, bios::kCtrl); return true;
    case 'c': event = cursorBlock(scan::kRight, bios::kCtrl); return true;
    case 'd': event = cursorBlock(scan::kLeft, bios::kCtrl); return true;
    // Application keypad mode. Terminals send these while Num Lock is off (with it on the
    // keypad types digits), so they are the keypad's cursor keys, without the E0h prefix.
    case 'x': event = keyEvent(scan::kUp, 0, false, state); return true;
    case 'r': event = keyEvent(scan::kDown, 0, false, state); return true;
    case 't': event = keyEvent(scan::kLeft, 0, false, state); return true;
    case 'v': event = keyEvent(scan::kRight, 0, false, state); return true;
    case 'w': event = keyEvent(scan::kHome, 0, false, state); return true;
    case 'q': event = keyEvent(scan::kEnd, 0, false, state); return true;
    case 'y': event = keyEvent(scan::kPgUp, 0, false, state); return true;
    case 's': event = keyEvent(scan::kPgDn, 0, false, state); return true;
    case 'p': event = keyEvent(scan::kInsert, 0, false, state); return true;
    case 'n': event = keyEvent(scan::kDelete, 0, false, state); return true;
    case 'u': event = keyEvent(scan::kCentre, 0, false, state); return true;
    case 'E': event = keyEvent(scan::kCentre, 0, false, state); return true;
    case 'M': event = keyEvent(scan::kEnter, 0x0D, true, state); return true;
    case 'j': event = keyEvent(0x37, '*', false, state); return true;
    case 'k': event = keyEvent(0x4E, '+', false, state); return true;
    case 'm': event = keyEvent(0x4A, '-', false, state); return true;
    case 'o': event = keyEvent(0x35, '/', true, state); return true;
    default: return false;
  }
}

bool KeyDecoder::linuxFunction(uint8_t byte, InputEvent& event) {
  state_ = State::Ground;
  if (byte >= 'A' && byte <= 'E') {
    event = functionKey(byte - 'A' + 1, 0);
    return withPrefix(true, event);
  }
  return byte < 0x20 ? ground(byte, event) : false;
}

bool KeyDecoder::x10Mouse(uint8_t byte, InputEvent& event) {
  x10_[x10Count_++] = byte;
  if (x10Count_ < 3) return false;
  state_ = State::Ground;
  const uint16_t code = static_cast<uint16_t>(x10_[0] - 32);
  event.kind = InputEvent::Kind::Mouse;
  event.mouse = MouseReport{code, static_cast<uint16_t>(x10_[1] - 32),
                            static_cast<uint16_t>(x10_[2] - 32),
                            (code & 3) == 3 && !(code & 0x60)};
  return true;
}
