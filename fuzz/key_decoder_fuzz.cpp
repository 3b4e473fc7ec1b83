// Fuzz target: the terminal key decoder over any input bytes, with pauses (timeouts) anywhere.
// Input: eight bytes saying after which bytes a pause falls (bit i: after byte i, modulo 64),
// then the bytes the terminal sent.
#include <cstring>

#include "fuzz/fuzz_pc.h"
#include "platform/bios.h"
#include "platform/terminal/key_decoder.h"

namespace {
constexpr uint8_t kModifierBits = bios::kShiftRight | bios::kShiftLeft | bios::kCtrl | bios::kAlt;

void checkEvent(const InputEvent& e) {
  if (e.kind != InputEvent::Kind::Key) return;
  require((e.key.state & ~kModifierBits) == 0, "the terminal's locks never reach the key state");
  require(e.key.scan <= 0x58, "a scan code of the PC keyboard");
  if (e.key.extended)
    require(e.key.character == 0 || e.key.character == '\r' || e.key.character == '/',
            "a key of the extended block has no character, but for keypad Enter and /");
}

// The second press of a doubled ESC, when there is one.
void checkHeld(KeyDecoder& decoder) {
  InputEvent e;
  if (decoder.takeHeld(e)) checkEvent(e);
  require(!decoder.takeHeld(e), "a held press is taken once");
}

// After a pause the decoder is between keys (a UTF-8 character may still wait for its bytes):
// a letter is that letter, and a UTF-8 e acute is code page 437's 82h.
void checkSettled(KeyDecoder& decoder) {
  InputEvent e;
  require(!decoder.waitsForTimeout(), "a pause ends every escape sequence");
  require(decoder.feed('x', e) && e.kind == InputEvent::Kind::Key && e.key.character == 'x',
          "a letter after a pause is that letter");
  require(!decoder.feed(0xC3, e), "a UTF-8 lead byte waits for the rest");
  require(decoder.feed(0xA9, e) && e.kind == InputEvent::Kind::Key && e.key.character == 0x82,
          "a UTF-8 character after a pause is its code page 437 character");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t pauses = 0;
  const size_t head = size < 8 ? size : 8;
  std::memcpy(&pauses, data, head);
  KeyDecoder decoder;
  InputEvent e;
  for (size_t i = head; i < size; ++i) {
    const uint8_t byte = data[i];
    const bool between = !decoder.waitsForTimeout();
    const bool got = decoder.feed(byte, e);
    if (got) checkEvent(e);
    checkHeld(decoder);
    if (between && byte >= 0x20 && byte < 0x7F)
      require(got && e.kind == InputEvent::Kind::Key && e.key.character == byte && e.key.state == 0,
              "a printable byte between keys is that character");
    if (pauses >> ((i - head) % 64) & 1) {
      if (decoder.timeout(e)) checkEvent(e);
      checkHeld(decoder);
      checkSettled(decoder);
    }
  }
  if (decoder.timeout(e)) checkEvent(e);
  checkHeld(decoder);
  checkSettled(decoder);
  return 0;
}
