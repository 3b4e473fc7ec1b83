// The one layer between the core and the platform: every platform call of the core passes here.
// Here pending key traps are served, failures go to the error trap in force, and the run's
// non-local transfers (menu re-entry, end of run) are made without exceptions.
//
// Those transfers are __builtin_longjmp: a failure, a trap that re-enters the menu or the end of
// the run leaves every frame between it and its guard at once, and no destructor of theirs runs.
// So the core keeps only trivially destructible objects in its frames (Text, KeyValue, the plain
// records, Status): nothing that owns memory or must be closed. The files are the one resource,
// and they are the runtime's channels, which the run's end closes. An assert below checks the
// types that most frames hold.
#pragma once

#include <type_traits>

#include "platform/outcome.h"
#include "platform/platform.h"

struct Program;
using Action = void (*)(Program&);

// The seven trapped keys, in the order the menu arms them.
enum class TrapKey : uint8_t { F1, F2, F3, KeypadUp, KeypadDown, CursorUp, CursorDown };
constexpr int kTrapKeyCount = 7;

// Whether a press is the given trap key (see key_traps.cpp for the rules).
bool keyMatchesTrap(const RawKey& key, TrapKey trap);

enum class ErrorTrap : uint8_t { None, FirstRun, Stacker, Trap01, Trap02 };
constexpr int kErrorTrapCount = 5;

// The characters of the keys the core knows by their code.
constexpr char kEnterKey = 13, kBackspaceKey = 8, kEscapeKey = 27;

// A key value: empty, one character, or 00h followed by the scan code. A record of its own, not
// a Text: the key read lies on the stack beneath all that it starts (a switch, the setup editor).
class KeyValue {
 public:
  unsigned length() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* c_str() const { return chars_; }
  char operator[](unsigned i) const { return i < len_ ? chars_[i] : 0; }
  // Exact, as Text's: a 00h of the key does not match the literal's end.
  bool operator==(const char* s) const {
    for (unsigned i = 0; i < len_; ++i)
      if (s[i] == 0 || s[i] != chars_[i]) return false;
    return s[len_] == 0;
  }

  void clear() {
    len_ = 0;
    chars_[0] = 0;
  }
  void append(char c) {
    if (len_ >= kCapacity) return;
    chars_[len_++] = c;
    chars_[len_] = 0;
  }

 private:
  static constexpr unsigned kCapacity = 2;
  uint8_t len_ = 0;
  char chars_[kCapacity + 1] = {};
};

// What a failing step was doing, kept for the handler that meets the failure and for the end
// message, so that both can say what failed and on what.
enum class FailedStep : uint8_t {
  Other,        // nothing more is known than the error
  Reading,      // subject: the file
  Writing,      // subject: the file
  Deleting,     // subject: the file
  CommandLine,  // subject: the command line, which the interpreter does not take
  Interpreter,  // subject: the interpreter COMSPEC names, which could not be started
  Unusable,     // subject: the whole description of a value that cannot be used, and why
};
// Whether two failure names (either may be null) are the same text.
bool sameError(const char* a, const char* b);
// Whether the failure `error` names (null: none) is "File not found": the directory is there,
// the file is not.
bool isFileNotFound(const char* error);
// Whether it is "File not found" or "Path not found": the name is not there, as opposed to a
// drive or a file that cannot be read.
bool isMissing(const char* error);

struct Failure {
  const char* error = nullptr;
  FailedStep step = FailedStep::Other;
  Text subject;
};
// A transfer leaves the frames holding these without running their destructors.
static_assert(std::is_trivially_destructible<Text>::value &&
                  std::is_trivially_destructible<KeyValue>::value &&
                  std::is_trivially_destructible<Status>::value &&
                  std::is_trivially_destructible<Failure>::value,
              "the core's frames hold only what needs no destructor");

class Runtime {
 public:
  Runtime(const Platform& platform, Program& owner);

  // ---- The run and its transfers ----
  // Runs `startUp` until the run ends; returns how it ended.
  const Outcome& run(Action startUp);
  // Runs `enterMenu`, and runs it again from here whenever the menu is re-entered.
  [[noreturn]] void runMenuPhase(Action enterMenu);
  [[noreturn]] void reenterMenu();
  // Closes every file and ends the run (exit status 0, unless endWithLine gives another).
  [[noreturn]] void endProgram();
  [[noreturn]] void endRestarted(RestartKind kind);
  // An orderly end that tells the user why (shown on the screen and kept in the outcome; in batch
  // use only kept, as the line of a failure).
  [[noreturn]] void endWithMessage(const Text& message);
  // Batch use from here on: the run ends with a line for standard output, not on the screen.
  void endWithLines() { outcome_.lineOut = true; }
  [[noreturn]] void endWithLine(const Text& line, uint8_t exitCode);

  // ---- Key traps ----
  // `reentersMenu`: the action is not resumed after; the menu phase starts again.
  void armKeyTrap(TrapKey key, Action action, bool reentersMenu);
  // A step boundary: takes new presses in and serves pending traps.
  void step();
  // While held, presses of the key's action stay pending (nested holds count).
  void holdTrap(TrapKey key);
  void releaseTrap(TrapKey key);

  // ---- Error traps ----
  void armErrorTrap(ErrorTrap trap) { errorTrap_ = trap; }
  ErrorTrap errorTrapInForce() const { return errorTrap_; }
  // `handler` runs when a failure meets `trap`; a trap that `retries` runs the failed step again
  // after its handler, any other trap re-enters the menu after it (or its handler ends the run).
  void setErrorHandler(ErrorTrap trap, Action handler, bool retries);
  // A failing step: goes to the error trap in force.
  [[noreturn]] void fail(const char* error);
  [[noreturn]] void fail(const char* error, FailedStep step, const Text& subject);
  // The failure met last, and what it says (appended to `out`): "C:\BOOT\SYSSWAP.CFG cannot be
  // read: File not found", "the command interpreter C:\DOS\COMMAND.COM (COMSPEC) cannot be started: ...".
  const Failure& lastFailure() const { return failure_; }
  void appendFailure(Text& out) const;
  // Ends the run with "SysSWAP! ended: ", that description and `addition`, then
  // " Check <whatToFix>." when there is something to check.
  [[noreturn]] void endWithFailure(const char* addition = "", const char* whatToFix = nullptr);
  // The same, with the memory the failed step needed and what it had told after the description
  // (" - 6144 bytes needed, 5120 free") when `needed` is not 0.
  [[noreturn]] void endShortOfMemory(uint32_t needed, uint32_t free);
  // Runs `body` as one step: a failure inside it goes to the trap in force, and a first-run
  // trap runs the whole step again after its dialog. `whatToFix` completes the message of a
  // failure that the dialog did not cure.
  template <class Body>
  void guarded(const char* whatToFix, Body body);
  // Runs `body` and hands its failure back instead of to a trap.
  template <class Body>
  Status attempt(Body body);

  // ---- Console ----
  void setTextMode();
  void setColours(int foreground, int background);
  void clearScreen();
  void placeCursor(int row, int column);
  void writeText(const Text& text, bool lineEnd);
  void writeText(const char* text, bool lineEnd);
  void askLine(const char* prompt, Text& answer);
  // The same, but Escape ends the input: false, and `answer` empty.
  bool askLineOrEscape(const char* prompt, Text& answer);
  void readKeyNoWait(KeyValue& key);
  // Waits, idle, until a key that is not a trap key is pressed, and takes it.
  void waitForKey(KeyValue& key);
  void beep();
  void pause(int seconds);
  // The core has nothing to do until something happens (the input loop found nothing); a timed
  // wait (Wait::Pause) comes back in time for a deadline of the core's own. When the input has
  // ended for good (a script or a closed terminal), the run ends.
  void idle(Wait kind = Wait::Poll);
  // Milliseconds on the platform's clock, and every key press taken so far, trap keys too.
  uint32_t clockMs();
  uint32_t keyPresses() const { return keyPresses_; }

  // ---- Command interpreter ----
  void runCommand(const Text& line);
  // What the interpreter of the failure met last had and needs, after a start that failed for
  // want of memory.
  void interpreterMemory(uint32_t& freeBytes, uint32_t& neededBytes);

  // ---- Mouse driver ----
  bool mouseDriverPresent();
  uint16_t mouseReset();
  void mouseHidePointer();
  uint16_t mouseButtons();
  int16_t mouseMotionY();
  int16_t mousePointerRow();

  // ---- Machine control ----
  void environmentValue(const char* name, Text& value);
  void diskReset();
  void clearKeyboardFlags();
  [[noreturn]] void restartMachine(RestartKind kind);
  // Held from the start of a switch to its end: a re-entry of the menu releases them too.
  void holdStops(bool held);
  // The last `bytes` of the program's memory, from `from`, go to the children it runs: what
  // they held is lost until reclaimMemory().
  void lendMemory(void* from, unsigned bytes);
  // Ends the run when the memory cannot be had back: a trap's handler may need it.
  void reclaimMemory();
  // What the run has done to the start-up files (kept in the outcome).
  void noteFiles(Outcome::Files files) { outcome_.files = files; }
  const Outcome& outcome() const { return outcome_; }

  // ---- Text files ----
  void openForReading(const Text& path, int channel);
  void openForWriting(const Text& path, int channel);
  void readLine(int channel, Text& line);
  void readItem(int channel, Text& item);
  void writeLine(int channel, const Text& text);
  bool atEndOfFile(int channel);
  void closeFile(int channel);
  // The file's bytes as they are (no line rules, 1Ah is data); `got` is 0 at the end.
  void readBytes(int channel, char* buffer, unsigned capacity, unsigned& got);
  void writeBytes(int channel, const char* data, unsigned length);
  void checkWritable(const Text& path, bool& made);
  void driveSpace(char drive, DriveSpace& space);
  void removeFile(const Text& path);
  void replaceFile(const Text& from, const Text& to);

 private:
  using JumpBuffer = void* [5];
  struct Guard {
    JumpBuffer jump;
    Guard* outer;
    const char* error;
  };
  struct Trap {
    Action action;
    TrapKey key;
    bool reentersMenu;
  };
  struct ErrorHandler {
    Action handler;
    bool retries;
  };
  // The fields read byte by byte come first, within a short displacement of the record.
  struct Channel {
    bool open;
    bool writing;
    uint8_t start, end;  // unread bytes of `buffer` (of fewer than 256)
    bool exhausted;      // the platform said end of file, or a 1Ah byte was met
    char buffer[128];
    Text path;
  };

  // The steps run by guarded() and attempt(), each body through one small thunk: the jump
  // buffers and the retry stay in one place instead of being copied into every caller.
  using BodyCall = void (*)(void*);
  template <class Body>
  static void callBody(void* body) {
    (*static_cast<Body*>(body))();
  }
  // Runs the body under a guard of its own: null when it ran through, else the failure it met.
  const char* runBody(BodyCall call, void* body);
  // The outcome's message set to "SysSWAP! ended: " and the failure met last.
  Text& failureEnding();
  void guardedCall(const char* whatToFix, BodyCall call, void* body);
  Status attemptCall(BodyCall call, void* body);

  [[noreturn]] void endRun(Outcome::Kind kind);
  void check(Status status, FailedStep step, const Text& subject);
  // fail() once the subject is in place.
  [[noreturn]] void failWith(const char* error, FailedStep step);
  // A failure of the channel's file, named by the path it was opened with.
  void checkChannel(Status status, int channel);
  // `previousError`: the failure of this step before the last run of a retrying handler.
  void handleFailure(const char* error, const char* whatToFix, const char* previousError);
  void resetForTransfer();
  void takeKeys();
  bool popTypeahead(RawKey& key);
  bool serveOnePending();
  uint8_t actionBit(Action action) const;
  bool readAnswer(const char* prompt, Text& answer, bool escapable);
  // Writes on the console without taking a step: no trap is served.
  void show(const char* text, bool lineEnd);
  // File reading: the next byte without taking it; -1 at the end of the contents.
  int peekByte(int channel);
  void skipByte(int channel);
  // Skips the CR at hand and an LF right after it.
  void skipLineEnd(int channel);
  Channel& channelFor(int channel);
  // The same for a channel that must be open.
  Channel& openChannelFor(int channel);
  void openChannel(const Text& path, int channel, bool writing);
  void checkPath(const Text& path);

  // Scalars and small tables first: they are reached with a short displacement from `this`.
  // Every field from guard_ on starts as zero bytes (ErrorTrap::None, no handler, closed
  // channels, an empty outcome and failure), cleared at once by the constructor, which then sets
  // the restart kind. The records with initialisers of their own stand each in a union of one,
  // which leaves them to that clearing alone: the compiler keeps the stores of their
  // initialisers even where the clearing writes over them.
  Platform platform_;
  Program& owner_;
  Guard* guard_;

  uint8_t trapCount_;
  uint8_t pendingCount_;
  uint8_t runningActions_;  // bits by first trap index of each action
  bool stopsHeld_;
  ErrorTrap errorTrap_;
  bool handlerRunning_;
  uint8_t typeaheadStart_, typeaheadCount_;
  uint32_t trapPresses_;
  uint32_t keyPresses_;
  uint32_t trapsServed_;

  Trap traps_[kTrapKeyCount];
  uint8_t holds_[kTrapKeyCount];
  static constexpr int kPendingCapacity = 16;
  uint8_t pending_[kPendingCapacity];  // trap table indexes, in order of the presses
  ErrorHandler handlers_[kErrorTrapCount];
  static constexpr unsigned kTypeaheadCapacity = 16;  // as the BIOS keyboard buffer
  union {
    RawKey typeahead_[kTypeaheadCapacity];
  };

  JumpBuffer endJump_;
  JumpBuffer menuJump_;
  union {
    Outcome outcome_;
  };
  union {
    Failure failure_;
  };
  union {
    Channel channels_[kChannelCount];
  };
};

template <class Body>
void Runtime::guarded(const char* whatToFix, Body body) {
  guardedCall(whatToFix, &callBody<Body>, &body);
}

template <class Body>
Status Runtime::attempt(Body body) {
  return attemptCall(&callBody<Body>, &body);
}
