// The run, its transfers, the error traps in force and the service of pending key traps.
#include "runtime/runtime.h"

#include "runtime/shortage_text.h"
#include "runtime/text_wrap.h"

bool sameError(const char* a, const char* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

bool isFileNotFound(const char* error) { return sameError(error, dos_error::kFileNotFound); }

bool isMissing(const char* error) {
  return isFileNotFound(error) || sameError(error, dos_error::kPathNotFound);
}

Runtime::Runtime(const Platform& platform, Program& owner) : platform_(platform), owner_(owner) {
  // One clearing of everything from guard_ on instead of a store for each field; a zero byte
  // is every field's initial value but the restart kind's.
  char* const from = reinterpret_cast<char*>(&guard_);
  __builtin_memset(from, 0, static_cast<size_t>(reinterpret_cast<char*>(this + 1) - from));
  outcome_.restart = RestartKind::Cold;
}

const Outcome& Runtime::run(Action startUp) {
  if (__builtin_setjmp(endJump_) == 0) {
    startUp(owner_);
    endProgram();
  }
  return outcome_;
}

void Runtime::runMenuPhase(Action enterMenu) {
  // Every re-entry lands here with the stack as it was at the first entry, so re-entering
  // the menu any number of times never grows it.
  __builtin_setjmp(menuJump_);
  resetForTransfer();
  enterMenu(owner_);
  endProgram();
}

void Runtime::reenterMenu() { __builtin_longjmp(menuJump_, 1); }

void Runtime::resetForTransfer() {
  guard_ = nullptr;
  runningActions_ = 0;
  handlerRunning_ = false;
  for (auto& h : holds_) h = 0;
  if (stopsHeld_) {
    stopsHeld_ = false;
    platform_.machine.holdStops(false);
  }
}

void Runtime::endRun(Outcome::Kind kind) {
  for (int channel = 1; channel <= kChannelCount; ++channel) {
    platform_.files.closeFile(channel);
    channels_[channel - 1].open = false;
  }
  outcome_.kind = kind;
  __builtin_longjmp(endJump_, 1);
}

void Runtime::endProgram() { endRun(Outcome::Kind::Exit); }

void Runtime::endRestarted(RestartKind kind) {
  outcome_.restart = kind;
  endRun(Outcome::Kind::Restart);
}

void Runtime::endWithLine(const Text& line, uint8_t exitCode) {
  outcome_.message = line;
  outcome_.exitCode = exitCode;
  endProgram();
}

void Runtime::endWithMessage(const Text& message) {
  if (outcome_.lineOut) endWithLine(message, kExitFailed);
  // Straight to the platform: no trap may act on the way out.
  Console& console = platform_.console;
  console.setColours(7, 0);
  console.clearScreen();
  // Each row written from where it lies in the message: a copy of it would lie beneath the
  // ending, which can come at the bottom of the deepest paths (an interpreter gone at a COPY).
  for (unsigned from = 0; from < message.length();) {
    const unsigned start = from;
    console.writeText(message.c_str() + start, nextRowLength(message, from, Console::kColumns), true);
  }
  outcome_.message = message;
  endProgram();
}

const char* Runtime::runBody(BodyCall call, void* body) {
  Guard frame;
  frame.outer = guard_;
  frame.error = nullptr;
  const uint8_t running = runningActions_;
  guard_ = &frame;
  if (__builtin_setjmp(frame.jump) == 0) {
    call(body);
    guard_ = frame.outer;
    return nullptr;
  }
  guard_ = frame.outer;
  runningActions_ = running;  // actions cut short by the failure are over
  return frame.error;
}

void Runtime::guardedCall(const char* whatToFix, BodyCall call, void* body) {
  const char* lastError = nullptr;
  while (const char* error = runBody(call, body)) {
    handleFailure(error, whatToFix, lastError);
    lastError = error;
  }
}

Status Runtime::attemptCall(BodyCall call, void* body) {
  const char* error = runBody(call, body);
  return error ? Status::failure(error) : Status();
}

void Runtime::setErrorHandler(ErrorTrap trap, Action handler, bool retries) {
  handlers_[static_cast<int>(trap)] = ErrorHandler{handler, retries};
}

void Runtime::check(Status status, FailedStep step, const Text& subject) {
  if (status.failed()) fail(status.error(), step, subject);
}

void Runtime::fail(const char* error) {
  failure_.subject.clear();
  failWith(error, FailedStep::Other);
}

void Runtime::appendFailure(Text& out) const {
  const Failure& f = failure_;
  if (f.step == FailedStep::Unusable) {
    out.append(f.subject);
    return;
  }
  // What stands before the subject and after it, up to the error.
  const char* before = "";
  const char* after = "";
  switch (f.step) {
    case FailedStep::Reading: after = " cannot be read: "; break;
    case FailedStep::Writing: after = " cannot be written: "; break;
    case FailedStep::Deleting: after = " cannot be deleted: "; break;
    case FailedStep::CommandLine: before = "the command line ", after = " cannot be run: "; break;
    case FailedStep::Interpreter:
      before = "the command interpreter ", after = " (COMSPEC) cannot be started: ";
      break;
    case FailedStep::Other:
    case FailedStep::Unusable: break;
  }
  out.append(before);
  out.append(f.subject);
  out.append(after);
  out.append(f.error);
}

Text& Runtime::failureEnding() {
  // Built in the outcome's own text: a text of its own here would lie beneath the ending's rows.
  Text& message = outcome_.message;
  message.assign("SysSWAP! ended: ");
  appendFailure(message);
  return message;
}

void Runtime::endShortOfMemory(uint32_t needed, uint32_t free) {
  Text& message = failureEnding();
  if (needed) appendShortage(message, needed, free);
  endWithMessage(message);
}

void Runtime::endWithFailure(const char* addition, const char* whatToFix) {
  Text& message = failureEnding();
  message.append(addition);
  if (whatToFix) {
    message.append(" Check ");
    message.append(whatToFix);
    message.append('.');
  }
  endWithMessage(message);
}

void Runtime::fail(const char* error, FailedStep step, const Text& subject) {
  failure_.subject = subject;
  failWith(error, step);
}

void Runtime::failWith(const char* error, FailedStep step) {
  failure_.error = error;
  failure_.step = step;
  if (guard_) {
    guard_->error = error;
    __builtin_longjmp(guard_->jump, 1);
  }
  handleFailure(error, nullptr, nullptr);
  // A retrying trap came back, but there is no step to run again.
  endWithFailure();
}

void Runtime::handleFailure(const char* error, const char* whatToFix, const char* previousError) {
  const ErrorHandler& h = handlers_[static_cast<int>(errorTrap_)];
  if (errorTrap_ == ErrorTrap::None || handlerRunning_ || !h.handler)
    endWithFailure(handlerRunning_ ? " while handling an earlier error" : "");
  // The dialog was answered and the step still fails the same way: asking again cannot help.
  if (h.retries && sameError(error, previousError))
    endWithFailure(", again after setup.", whatToFix);
  handlerRunning_ = true;
  h.handler(owner_);
  handlerRunning_ = false;
  if (!h.retries) reenterMenu();
}

// ---- Key traps ----

void Runtime::armKeyTrap(TrapKey key, Action action, bool reentersMenu) {
  uint8_t i = 0;
  while (i < trapCount_ && traps_[i].key != key) ++i;
  if (i == kTrapKeyCount) return;
  traps_[i] = Trap{action, key, reentersMenu};
  if (i == trapCount_) ++trapCount_;
}

void Runtime::holdTrap(TrapKey key) { ++holds_[static_cast<int>(key)]; }

void Runtime::releaseTrap(TrapKey key) {
  uint8_t& h = holds_[static_cast<int>(key)];
  if (h) --h;
}

uint8_t Runtime::actionBit(Action action) const {
  for (uint8_t i = 0; i < trapCount_; ++i)
    if (traps_[i].action == action) return static_cast<uint8_t>(1u << i);
  return 0;
}

void Runtime::takeKeys() {
  RawKey key;
  while (platform_.console.readRawKey(key)) {
    ++keyPresses_;
    uint8_t match = 0;
    while (match < trapCount_ && !keyMatchesTrap(key, traps_[match].key)) ++match;
    if (match < trapCount_) {
      if (pendingCount_ < kPendingCapacity) pending_[pendingCount_++] = match;
      ++trapPresses_;
    } else if (typeaheadCount_ < kTypeaheadCapacity) {
      typeahead_[(typeaheadStart_ + typeaheadCount_++) % kTypeaheadCapacity] = key;
    }
  }
}

bool Runtime::popTypeahead(RawKey& key) {
  if (typeaheadCount_ == 0) return false;
  key = typeahead_[typeaheadStart_];
  typeaheadStart_ = (typeaheadStart_ + 1) % kTypeaheadCapacity;
  --typeaheadCount_;
  return true;
}

// Out of step(): its frame is then not on the stack of every step, at the bottom of the deepest
// paths, but only while a trap is served.
__attribute__((noinline)) bool Runtime::serveOnePending() {
  for (uint8_t i = 0; i < pendingCount_; ++i) {
    const Trap trap = traps_[pending_[i]];
    const uint8_t bit = actionBit(trap.action);
    if ((runningActions_ & bit) || holds_[static_cast<int>(trap.key)]) continue;
    for (uint8_t k = i + 1; k < pendingCount_; ++k) pending_[k - 1] = pending_[k];
    --pendingCount_;
    ++trapsServed_;
    runningActions_ |= bit;
    // Its own step: a failure inside the action belongs to the trap in force, not to a step
    // that merely tests for a failure of its own around the point where the action was served.
    guarded(nullptr, [&] { trap.action(owner_); });
    runningActions_ &= static_cast<uint8_t>(~bit);
    if (trap.reentersMenu) {
      step();  // a press held while the action ran is served before the menu comes back
      reenterMenu();
    }
    return true;
  }
  return false;
}

void Runtime::step() {
  takeKeys();
  if (handlerRunning_) return;
  while (serveOnePending()) {
  }
}
