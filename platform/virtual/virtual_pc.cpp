// Implements: the virtual PC's console, mouse, machine control and script player.
// Relies on the shared cell console for the writing rules, on cp437.h for the transcript and on
// restart_sequence.h for the restart's steps.
#include "platform/virtual/virtual_pc.h"

#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/host/cp437.h"
#include "platform/host/pc_keyboard.h"
#include "platform/restart_sequence.h"
#include "platform/virtual/key_names.h"

namespace {
// Virtual time that passes at each wait, so that pauses run out without real time passing.
constexpr uint32_t kIdleStepMs = 55;  // one BIOS clock tick
}

void VirtualConsole::beep() {
  ++beeps_;
  if (transcript_) *transcript_ << "beep\n";
}

// Never waits: with no key queued it returns false and leaves `key` as it was.
bool VirtualConsole::readRawKey(RawKey& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

// The clock moves before the handler runs, so each wait costs 55 ms even if no event follows; a
// 1000 ms pause is over after 19 waits. Without a handler only a pause may go on, since no key
// would ever come.
bool VirtualConsole::idle(Wait kind) {
  clock_ += kIdleStepMs;
  return onIdle_ ? onIdle_(kind) : kind == Wait::Pause;
}

void VirtualConsole::print(const char* text, unsigned length) { writeLines(text, length); }

// `row` counts from 1. The result can have more bytes than the row has cells, as a character
// outside ASCII takes several in UTF-8.
std::string VirtualConsole::rowText(int row) const {
  std::string out;
  for (int c = 1; c <= kColumns; ++c) out += cp437::toUtf8(cell(row, c).character);
  return out;
}

void VirtualConsole::printScreen(std::ostream& out) const {
  out << "screen\n";
  for (int r = 1; r <= kRows; ++r) out << '|' << rowText(r) << "|\n";
  for (int r = 1; r <= kRows; ++r) {
    out << '|';
    for (int c = 1; c <= kColumns; ++c) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", cell(r, c).attribute);
      out << hex;
    }
    out << "|\n";
  }
}

bool VirtualMouse::mouseDriverPresent() {
  // The vector a driver-less machine, or one with an IRET stub, shows at 0000:00CC.
  uint16_t segment = 0, offset = 0;
  uint8_t handlerByte = 0;  // the byte two past the entry point
  switch (model_) {
    case Model::None: break;
    case Model::Iret: segment = 0xF000, offset = 0xFF53, handlerByte = bios::kIretOpcode; break;
    // NoReset looks like a working driver here and differs only in mouseReset, which answers 0 for
    // it.
    case Model::NoReset:
    case Model::Present: segment = 0xC800, offset = 0x0010, handlerByte = 0xEB; break;
  }
  return !(segment == 0 && offset == 0) && handlerByte != bios::kIretOpcode;
}

uint16_t VirtualMouse::mouseReset() {
  ++calls_;
  return model_ == Model::Present ? 0xFFFF : 0x0000;
}

// Reading uses up the motion: a second call gives 0. What exceeds 16 bits is dropped, not kept for
// the next call, so 40000 reads as 32767 and then 0.
int16_t VirtualMouse::mouseMotionY() {
  const int m = motion_ < -32768 ? -32768 : (motion_ > 32767 ? 32767 : motion_);
  motion_ = 0;
  return static_cast<int16_t>(m);
}

// A variable that is not set reads the same as an empty one. Names must match in letter case.
void VirtualMachine::environmentValue(const char* name, Text& value) {
  const auto it = environment_.find(name);
  value.assign(it == environment_.end() ? "" : it->second.c_str());
}

void VirtualMachine::diskReset() {
  ++diskResets_;
  if (transcript_) *transcript_ << "diskreset\n";
}

void VirtualMachine::poke(uint16_t segment, uint16_t offset, uint8_t value) {
  // Real-mode address arithmetic: 0040:0017 is recorded as 0x417. Nothing is written to the host's
  // memory.
  pokes_.emplace_back(segment * 16u + offset, value);
  if (transcript_) {
    char line[32];
    std::snprintf(line, sizeof line, "poke %04X:%04X %02X\n", segment, offset, value);
    *transcript_ << line;
  }
}

// The flags live in two places here, the state the script player reads and the list of pokes, so
// both are brought to 0.
void VirtualMachine::clearKeyboardFlags() {
  keyboardFlags_ = 0;
  poke(0, bios::kKeyboardFlagsOffset, 0);
}

void VirtualMachine::restartStep(const std::string& step) {
  if (transcript_) *transcript_ << step << '\n';
}

// The steps of restartThroughBios on the virtual PC.
struct VirtualPcSteps {
  VirtualMachine& machine;
  void poke(uint16_t segment, uint16_t offset, uint8_t value) {
    machine.poke(segment, offset, value);
  }
  // Index 8F with value 00 is reported as `cmos 0F 00`.
  void writeCmos(uint8_t index, uint8_t value) {
    char line[16];
    // The register's number, without the bit that holds off NMIs while it is written.
    std::snprintf(line, sizeof line, "cmos %02X %02X", index & 0x7F, value);
    machine.restartStep(line);
  }
  // The result tells the restart sequence whether the reset took effect; false stands for a
  // controller that ignored it.
  bool resetThroughController() {
    machine.restartStep("reset controller");
    return machine.controllerResets_;
  }
  void jumpToResetEntry() {
    char line[32];
    std::snprintf(line, sizeof line, "reset jump %04X:0000", bios::kResetSegment);
    machine.restartStep(line);
  }
};

// The steps only report and record, so none of them ends the process.
void VirtualMachine::restartMachine(RestartKind kind) {
  VirtualPcSteps pc{*this};
  restartThroughBios(pc, kind);
}

// `stopsWereHeld_` is never cleared, so a test can still see a hold after its release.
void VirtualMachine::holdStops(bool held) {
  stopsHeld_ = held;
  stopsWereHeld_ = stopsWereHeld_ || held;
}

// Only one block is tracked, and a new loan replaces the old one. The block stays the caller's and
// must outlive the loan, because childRuns writes to it.
void VirtualMachine::lendMemory(void* from, unsigned bytes) {
  lent_ = static_cast<uint8_t*>(from);
  lentBytes_ = bytes;
}

Status VirtualMachine::reclaimMemory() {
  // On failure the loan stays in force, so later children go on overwriting the block. With
  // nothing lent, the call succeeds even after a resident program was left.
  if (lentMemoryTaken_ && lentBytes_) return Status::failure(dos_error::kOutOfMemory);
  lent_ = nullptr;
  lentBytes_ = 0;
  return Status();
}

void VirtualMachine::childRuns() {
  constexpr uint8_t kChildBytes = 0xA5;  // as a length, longer than any menu field can be
  if (lent_) std::memset(lent_, kChildBytes, lentBytes_);
}

ScriptPlayer::ScriptPlayer(VirtualConsole& console, VirtualMouse& mouse, VirtualMachine& machine,
                           std::vector<ScriptEvent> events, TranscriptSink transcript)
    : console_(console), mouse_(mouse), machine_(machine), transcript_(transcript) {
  // Events with `duringCommand` 0 go to the ordinary queue, the others to the list that onCommand
  // searches.
  for (ScriptEvent& e : events) (e.duringCommand ? duringCommand_ : events_).push_back(std::move(e));
}

// Counting first makes the first command line number 1, as in the script. Bound events do not move
// `next_`, and finished() ignores those still to come.
void ScriptPlayer::onCommand() {
  ++commands_;
  for (const ScriptEvent& e : duringCommand_)
    if (e.duringCommand == commands_) apply(e);
}

void ScriptPlayer::apply(const ScriptEvent& e) {
  // Read anew for each event, so a `flags` event affects the keys after it, even within the same
  // wait.
  const uint8_t flags = machine_.keyboardFlags();
  switch (e.kind) {
    case ScriptEvent::Kind::Key: {
      RawKey key;
      if (rawKeyForName(e.name, flags, key)) console_.press(key);
      break;
    }
    case ScriptEvent::Kind::Line:
      for (unsigned char c : e.name) console_.press(rawKeyForCharacter(c, flags));
      // Each `line` event ends with Enter, so an empty one is just Enter.
      console_.press(rawKeyForCharacter('\r', flags));
      break;
    case ScriptEvent::Kind::Flags: machine_.setKeyboardFlags(static_cast<uint8_t>(e.value)); break;
    case ScriptEvent::Kind::MouseButtons: mouse_.setButtons(static_cast<uint16_t>(e.value)); break;
    case ScriptEvent::Kind::MouseMotion: mouse_.addMotion(e.value); break;
    // Added to the idle step of the same wait: `wait 3` moves the clock by 3000 + 55 ms.
    case ScriptEvent::Kind::Wait: console_.advanceClock(static_cast<uint32_t>(e.value) * 1000u); break;
    case ScriptEvent::Kind::Screen:
      if (transcript_) console_.printScreen(*transcript_);
      break;
  }
}

// For the script `flags`, `key`, `screen`, `key`, the first wait applies the first two events and
// the second wait the rest; after that only pauses return true.
bool ScriptPlayer::onIdle(Wait kind) {
  if (finished()) return kind == Wait::Pause;  // a pause runs out in virtual time
  // Events left after the last input event are applied together at one further wait, which still
  // returns true though no key was added.
  while (!finished()) {
    const ScriptEvent& e = events_[next_++];
    apply(e);
    if (e.isInput()) break;
  }
  return true;
}
