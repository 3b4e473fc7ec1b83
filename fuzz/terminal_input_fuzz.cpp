// Fuzz target: the terminal's whole input path (TerminalInput over the key decoder) as the
// console drives it: bytes as they come in reads, time passing in waits, the program's steps
// taking keys and polling the mouse, the small-terminal block, with probes between.
// Input: a sequence of operations, one byte each (low 3 bits) with its arguments after it:
//   0 n bytes: a read of n (1-32) bytes      1 t: a wait of t*4 ms (after the program's step)
//   2: the program's step (takes every key)  3: buttons()   4 r: takeMotion() (r odd: reset first)
//   5: the block switched                     6 c: probe, a printable byte typed alone
//   7 r: probe, a quick click in one read (on row r)
// Invariants: the queue never holds more than its capacity and takes what fits; keys carry
// only modifier bits and PC scan codes; the button word has only its three buttons and is 0,
// as the motion is, while blocked; a wait with no deadline (msUntilDue -1) misses nothing: time
// alone then brings no key; every printable byte typed alone, after the input has settled,
// arrives as itself and nothing else; a quick click is seen down once and then up.
#include <string>

#include "fuzz/fuzz_pc.h"
#include "platform/bios.h"
#include "platform/terminal/terminal_input.h"

namespace {
constexpr uint8_t kModifierBits = bios::kShiftRight | bios::kShiftLeft | bios::kCtrl | bios::kAlt;

class Driver {
 public:
  void bytes(const std::string& data) {
    const size_t room = input_.space();
    require(room <= TerminalInput::kCapacity, "the queue holds no more than its capacity");
    input_.takeBytes(data.data(), data.size(), now_);
    const size_t took = data.size() < room ? data.size() : room;
    require(input_.space() == room - took, "the queue takes what fits and no more");
  }
  // What Runtime::takeKeys does at each step.
  int step() {
    int keys = 0;
    RawKey key;
    while (input_.nextKey(key, now_)) {
      require((key.state & ~kModifierBits) == 0, "the terminal's locks never reach the key state");
      require(key.scan <= 0x58, "a scan code of the PC keyboard");
      ++keys;
    }
    return keys;
  }
  // The program has nothing to do: it waits, as the console does, for `ms`.
  void wait(uint32_t ms) {
    step();
    const int due = input_.msUntilDue(now_);
    require(due >= -1, "a deadline or none");
    now_ += ms;
    input_.checkTimeout(now_);
    if (due == -1) require(step() == 0, "with no deadline, time alone brings no key");
  }
  uint16_t buttons() {
    const uint16_t word = input_.buttons();
    require((word & ~7u) == 0, "the button word has three buttons");
    if (blocked_) require(word == 0, "no button while blocked");
    return word;
  }
  void motion(bool reset) {
    if (reset) input_.resetMotion();
    const int16_t m = input_.takeMotion();
    if (blocked_) require(m == 0, "no motion while blocked");
  }
  void toggleBlock() {
    blocked_ = !blocked_;
    input_.blockMouse(blocked_);
    if (!blocked_) require(input_.takeMotion() == 0, "motion while blocked is not kept");
  }
  // Every open sequence and held click is over, every button up.
  void settle() {
    wait(TerminalInput::kDefaultEscapeDelayMs + TerminalInput::kClickHoldMs);
    wait(TerminalInput::kDefaultEscapeDelayMs + TerminalInput::kClickHoldMs);
    bytes("\x1b[<3;1;1m");  // a release of every button
    step();
    buttons();
  }
  void typeAlone(uint8_t c) {
    settle();
    bytes(std::string(1, static_cast<char>(c)));
    RawKey key;
    require(input_.nextKey(key, now_) && key.character == c && key.state == 0,
            "a printable byte typed alone is that character");
    require(step() == 0, "and nothing else");
  }
  void quickClick(uint8_t row) {
    settle();
    const std::string at = ";10;" + std::to_string(1 + row % 200);
    bytes("\x1b[<0" + at + "M\x1b[<0" + at + "m");
    step();
    require(buttons() == (blocked_ ? 0 : 1), "a quick click is seen down once");
    step();
    require(buttons() == 0, "and then up");
  }

 private:
  TerminalInput input_;
  uint32_t now_ = 1000;
  bool blocked_ = false;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Driver driver;
  size_t i = 0;
  const auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    switch (next() & 7) {
      case 0: {
        const size_t n = 1 + next() % 32;
        std::string chunk;
        for (size_t k = 0; k < n && i < size; ++k) chunk += static_cast<char>(next());
        driver.bytes(chunk);
        break;
      }
      case 1: driver.wait(next() * 4u); break;
      case 2: driver.step(); break;
      case 3: driver.buttons(); break;
      case 4: driver.motion(next() & 1); break;
      case 5: driver.toggleBlock(); break;
      case 6: driver.typeAlone(static_cast<uint8_t>(0x20 + next() % 0x5F)); break;
      case 7: driver.quickClick(next()); break;
    }
  }
  driver.typeAlone('x');
  return 0;
}
