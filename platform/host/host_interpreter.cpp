// The host command interpreter: DOS built-in commands on HostDrives, redirection, and host
// programs started directly with posix_spawn (never through a shell).
// Relies on platform/host/host_file_ops.h for the file operations on resolved paths, and on
// Linux's /proc/self/fd to start a program from the descriptor it was found by.
#include "platform/host/host_interpreter.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string.h>

#include "platform/host/host_file_ops.h"

extern char** environ;

namespace {
constexpr const char* kBadCommand = "Bad command or file name";
constexpr const char* kInvalidDrive = "Invalid drive specification";
constexpr const char* kInvalidDirectory = "Invalid directory";
constexpr const char* kRequiredParameter = "Required parameter missing";
constexpr const char* kTooManyParameters = "Too many parameters";
constexpr const char* kCopiedOne = "        1 file(s) copied";
constexpr const char* kCopiedNone = "        0 file(s) copied";
constexpr const char* kOntoItself = "File cannot be copied onto itself";
constexpr const char* kSyntaxError = "Syntax error";
constexpr const char* kNotAFile = " is not a file";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string upper(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

std::vector<std::string> splitBlanks(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isBlank(s[i])) ++i;
    size_t b = i;
    while (i < s.size() && !isBlank(s[i])) ++i;
    if (i > b) out.push_back(s.substr(b, i - b));
  }
  return out;
}

// "/Y", "/-Y", "/B": a switch of COPY or DEL, taken and ignored. "/BOOT/X" stays a path.
bool isSwitch(const std::string& arg) {
  if (arg.size() == 2) return arg[0] == '/' && isAsciiLetter(arg[1]);
  if (arg.size() == 3) return arg[0] == '/' && arg[1] == '-' && isAsciiLetter(arg[2]);
  return false;
}

std::vector<std::string> withoutSwitches(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const std::string& a : args)
    if (!isSwitch(a)) out.push_back(a);
  return out;
}

struct Redirection {
  bool present = false;
  bool append = false;
  std::string target;
};

// Takes ">target", ">>target" and "<source" out of the line (the last of each kind counts);
// false when a redirection names nothing.
bool splitRedirections(const std::string& line, std::string& command, Redirection& out,
                       Redirection& in) {
  command.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c != '>' && c != '<') {
      command += c;
      ++i;
      continue;
    }
    Redirection& r = c == '>' ? out : in;
    r = Redirection();
    r.present = true;
    ++i;
    if (c == '>' && i < line.size() && line[i] == '>') {
      r.append = true;
      ++i;
    }
    while (i < line.size() && isBlank(line[i])) ++i;
    while (i < line.size() && !isBlank(line[i]) && line[i] != '>' && line[i] != '<')
      r.target += line[i++];
    if (r.target.empty()) return false;
    command += ' ';
  }
  return true;
}

// Host line ends (LF) become DOS line ends (CR LF); CR LF already there stays as it is.
class LineEnds {
 public:
  void convert(const char* data, size_t length, std::string& out) {
    out.clear();
    for (size_t i = 0; i < length; ++i) {
      if (data[i] == '\n' && !lastWasCr_) out += '\r';
      out += data[i];
      lastWasCr_ = data[i] == '\r';
    }
  }

 private:
  bool lastWasCr_ = false;
};

// "D:", "\", "X\", "..": a path that can only mean a directory.
bool writtenAsDirectory(const std::string& path) {
  DosPathParts parts;
  return parseDosPath(path.c_str(), path.size(), parts).ok() && parts.namesDirectory();
}

// The interpreter's words for a failure on `path`: a directory, link, FIFO, socket or device
// where a file is wanted is named as not being one.
std::string failureText(const ResolvedPath& path, const Status& failure) {
  if (path.kind == PathKind::Directory || path.kind == PathKind::NotAFile)
    return path.dosPath + kNotAFile;
  return failure.error();
}
}  // namespace

// Where a command's output goes: the screen, nowhere (NUL) or a file written anew, which takes
// its name when the command is over.
class HostInterpreter::Sink {
 public:
  explicit Sink(InterpreterOutput& screen) : screen_(screen) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  // Output to the file `path` names (">>": after what it holds); NUL discards.
  Status toFile(const ResolvedPath& path, bool append) {
    if (path.kind == PathKind::NulDevice) {
      discard_ = true;
      return Status();
    }
    return file_.begin(path, append);
  }
  bool toScreen() const { return !discard_ && !file_.active(); }
  // The file in place, or the old one kept when something did not reach it (a full disk).
  Status finish() {
    if (!file_.active()) return Status();
    if (failure_.failed()) {
      file_.abandon();
      return failure_;
    }
    return file_.commit();
  }

  void write(const char* data, size_t length) {
    if (discard_ || length == 0) return;
    if (file_.active()) {
      if (failure_.ok()) failure_ = writeAllBytes(file_.fd(), data, length);
      return;
    }
    while (length > 0) {
      unsigned n = length > 0x4000 ? 0x4000u : static_cast<unsigned>(length);
      screen_.print(data, n);
      data += n;
      length -= n;
    }
  }
  void line(const std::string& text) {
    const std::string s = text + "\r\n";
    write(s.data(), s.size());
  }

 private:
  InterpreterOutput& screen_;
  bool discard_ = false;
  ReplacingWrite file_;
  Status failure_;
};

Status HostInterpreter::runCommand(const Text& text) {
  if (text.length() > kCommandLineLimit) return Status::failure(dos_error::kIllegalFunctionCall);
  std::string line(text.c_str(), text.length());
  size_t end = line.find_first_of("\r\n");
  if (end != std::string::npos) line.resize(end);

  Sink screen(output_);
  std::string command;
  Redirection out, in;
  if (!splitRedirections(line, command, out, in)) {
    screen.line(kSyntaxError);
    return Status();
  }

  // DOS creates the output file before the command runs, whatever the command does.
  Sink sink(output_);
  if (out.present) {
    ResolvedPath target;
    Status s = drives_.resolve(out.target.c_str(), out.target.size(), target);
    if (s.ok()) s = sink.toFile(target, out.append);
    if (s.failed()) {
      screen.line(failureText(target, s));
      return Status();
    }
  }
  UniqueFd input;
  Status result;
  if (in.present) {
    ResolvedPath source;
    Status s = drives_.resolve(in.target.c_str(), in.target.size(), source);
    if (s.ok()) s = openForReadingAt(source, input);
    if (s.failed()) screen.line(failureText(source, s));
    if (s.ok()) result = runBare(command, sink, input.get());
  } else {
    result = runBare(command, sink, -1);
  }
  const Status written = sink.finish();
  if (written.failed()) screen.line(written.error());
  return result;
}

Status HostInterpreter::runBare(const std::string& command, Sink& sink, int standardInput) {
  Sink screen(output_);
  std::vector<std::string> words = splitBlanks(command);
  if (words.empty()) return Status();

  // "X:" alone changes the current drive.
  const std::string& first = words[0];
  if (words.size() == 1 && first.size() == 2 && first[1] == ':' && isAsciiLetter(first[0])) {
    changeDrive(first[0], screen);  // the interpreter's own message: on the screen
    return Status();
  }

  // A built-in command word ends at a blank or where a path begins: "CD\BOOT", "CD..".
  enum class Builtin { None, Cd, Copy, Del, Cls };
  static const struct {
    const char* word;
    Builtin id;
  } kBuiltins[] = {{"CD", Builtin::Cd},    {"CHDIR", Builtin::Cd}, {"COPY", Builtin::Copy},
                   {"DEL", Builtin::Del},  {"ERASE", Builtin::Del}, {"CLS", Builtin::Cls}};
  Builtin builtin = Builtin::None;
  std::vector<std::string> args;
  const std::string word = upper(first);
  for (const auto& b : kBuiltins) {
    size_t n = strlen(b.word);
    if (word.compare(0, n, b.word) != 0) continue;
    if (word.size() > n && strchr("\\/.", word[n]) == nullptr) continue;
    builtin = b.id;
    if (word.size() > n) args.push_back(first.substr(n));
    break;
  }
  args.insert(args.end(), words.begin() + 1, words.end());

  switch (builtin) {
    case Builtin::Cd:
      changeDirectory(args, sink);
      return Status();
    case Builtin::Copy:
      copy(withoutSwitches(args), sink);
      return Status();
    case Builtin::Del:
      del(withoutSwitches(args), sink);
      return Status();
    case Builtin::Cls:
      if (sink.toScreen()) output_.clearAll();
      return Status();
    case Builtin::None:
      break;
  }
  return runProgram(first, std::vector<std::string>(words.begin() + 1, words.end()), sink,
                    standardInput);
}

void HostInterpreter::changeDrive(char letter, Sink& sink) {
  if (!drives_.setCurrentDrive(letter)) sink.line(kInvalidDrive);
}

void HostInterpreter::changeDirectory(const std::vector<std::string>& args, Sink& sink) {
  if (args.size() > 1) {
    sink.line(kTooManyParameters);
    return;
  }
  if (args.empty() || (args[0].size() == 2 && args[0][1] == ':' && isAsciiLetter(args[0][0]))) {
    char letter = args.empty() ? drives_.currentDrive() : asciiUpper(args[0][0]);
    if (!letter || !drives_.isMapped(letter)) {
      sink.line(kInvalidDrive);
      return;
    }
    sink.line(drives_.currentDirectory(letter).c_str());
    return;
  }
  const std::string& path = args[0];
  if (path.size() >= 2 && path[1] == ':' && isAsciiLetter(path[0]) && !drives_.isMapped(path[0])) {
    sink.line(kInvalidDrive);
    return;
  }
  if (drives_.changeDirectory(path.c_str(), path.size()).failed()) sink.line(kInvalidDirectory);
}

void HostInterpreter::copy(const std::vector<std::string>& args, Sink& sink) {
  if (args.empty()) {
    sink.line(kRequiredParameter);
    return;
  }
  if (args.size() > 2) {
    sink.line(kTooManyParameters);
    return;
  }
  auto failed = [&sink](const std::string& message) {
    sink.line(message);
    sink.line(kCopiedNone);
  };

  ResolvedPath source;
  Status s = drives_.resolve(args[0].c_str(), args[0].size(), source);
  if (s.failed()) return failed(s.error());
  UniqueFd input;
  s = openForReadingAt(source, input);
  if (s.failed()) return failed(failureText(source, s));

  // No destination: into the current directory. A directory, when it is written as one:
  // under the source's name. A plain name that turns out to be a directory is not a file, as
  // the program's own COPY lines always name the file they mean.
  std::string destinationName = args.size() == 2 ? args[1] : drives_.currentDirectory();
  ResolvedPath destination;
  s = drives_.resolve(destinationName.c_str(), destinationName.size(), destination);
  if (s.failed()) return failed(s.error());
  if (destination.kind == PathKind::Directory && args.size() == 2 &&
      !writtenAsDirectory(args[1]))
    return failed(failureText(destination, s));
  if (destination.kind == PathKind::Directory) {
    ResolvedPath inside;
    s = drives_.resolveIn(destination, source.name, inside);
    if (s.failed()) return failed(s.error());
    destination = std::move(inside);
  }
  struct stat from, to;
  if (destination.kind == PathKind::File && fstat(input.get(), &from) == 0 &&
      destination.entryStatus(to) && from.st_dev == to.st_dev && from.st_ino == to.st_ino)
    return failed(kOntoItself);

  // Written beside the destination and put in its place only when whole: a failure part-way
  // (a full disk, a read error) leaves the old destination as it was.
  ReplacingWrite output;
  s = output.begin(destination, false);
  if (s.failed()) return failed(failureText(destination, s));
  char buffer[16384];
  for (;;) {
    size_t got = 0;
    s = readSomeBytes(input.get(), buffer, sizeof buffer, got);
    if (s.ok() && got > 0) s = writeAllBytes(output.fd(), buffer, got);
    if (s.failed()) return failed(s.error());
    if (got == 0) break;
  }
  s = output.commit();
  if (s.failed()) return failed(s.error());
  sink.line(kCopiedOne);
}

void HostInterpreter::del(const std::vector<std::string>& args, Sink& sink) {
  if (args.empty()) {
    sink.line(kRequiredParameter);
    return;
  }
  if (args.size() > 1) {
    sink.line(kTooManyParameters);
    return;
  }
  ResolvedPath target;
  Status s = drives_.resolve(args[0].c_str(), args[0].size(), target);
  if (s.ok()) s = removeAt(target);
  if (s.failed()) sink.line(failureText(target, s));
}

Status HostInterpreter::runProgram(const std::string& name, const std::vector<std::string>& args,
                                   Sink& sink, int standardInput) {
  // The interpreter's own messages and the program's standard error always reach the screen.
  Sink screen(output_);
  // The name as given, then with .COM and .EXE: the first that is an executable regular file.
  // It is held open from here on, so that what runs is what was found.
  UniqueFd program;
  ResolvedPath found;
  for (const char* suffix : {"", ".COM", ".EXE"}) {
    const std::string candidate = name + suffix;
    if (drives_.resolve(candidate.c_str(), candidate.size(), found).failed()) continue;
    if (found.kind != PathKind::File) continue;
    program.reset(openat(found.directory.get(), found.name.c_str(),
                         O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (program.valid() && fstat(program.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & 0111) != 0)
      break;
    program.reset();
  }
  if (!program.valid()) {
    screen.line(kBadCommand);
    return Status();
  }
  // Started through its descriptor; a script's interpreter opens the same name.
  char programPath[40];
  snprintf(programPath, sizeof programPath, "/proc/self/fd/%d", program.get());

  UniqueFd directory;
  if (drives_.openCurrentDirectory(directory).failed()) directory = found.directory.duplicate();

  // Standard output through a pipe, so that host line ends become DOS line ends on the way.
  // Unredirected, standard error shares it; redirected, standard error still goes to the screen.
  int outPipe[2], errPipe[2] = {-1, -1};
  if (pipe2(outPipe, O_CLOEXEC) != 0) return statusFromErrno(errno);
  UniqueFd outRead(outPipe[0]), outWrite(outPipe[1]), errRead, errWrite;
  if (!sink.toScreen()) {
    if (pipe2(errPipe, O_CLOEXEC) != 0) return statusFromErrno(errno);
    errRead.reset(errPipe[0]);
    errWrite.reset(errPipe[1]);
  }
  UniqueFd nullInput;
  if (standardInput < 0) {
    nullInput.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    standardInput = nullInput.get();
  }

  std::vector<std::string> argvText;
  argvText.push_back(found.dosPath);
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return Status::failure(dos_error::kOutOfMemory);
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return Status::failure(dos_error::kOutOfMemory);
  }
  int rc = 0;
  if (standardInput >= 0)
    rc |= posix_spawn_file_actions_adddup2(&actions, standardInput, 0);
  else
    rc |= posix_spawn_file_actions_addclose(&actions, 0);
  rc |= posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
  rc |= posix_spawn_file_actions_adddup2(&actions, errWrite.valid() ? errWrite.get() : outWrite.get(),
                                         2);
  // A descriptor duplicated onto itself loses close-on-exec: the program stays open in the child.
  rc |= posix_spawn_file_actions_adddup2(&actions, program.get(), program.get());
  rc |= posix_spawn_file_actions_addfchdir_np(&actions, directory.get());
  // The child starts with default signal handling and nothing blocked, whatever the host does.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  rc |= posix_spawnattr_setsigdefault(&attributes, &all);
  rc |= posix_spawnattr_setsigmask(&attributes, &none);
  rc |= posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  int spawnError = rc != 0 ? ENOMEM
                           : posix_spawn(&pid, programPath, &actions, &attributes,
                                         argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  outWrite.reset();
  errWrite.reset();
  nullInput.reset();
  if (spawnError != 0) {
    if (spawnError == ENOMEM || spawnError == EAGAIN)
      return Status::failure(dos_error::kOutOfMemory);
    screen.line(kBadCommand);  // not a program the host can run (bad format, no permission)
    return Status();
  }

  struct Stream {
    int fd;
    Sink* target;
    LineEnds lineEnds;
  } streams[2] = {{outRead.get(), &sink, {}}, {errRead.get(), &screen, {}}};
  char buffer[8192];
  std::string converted;
  for (;;) {
    pollfd fds[2];
    int count = 0;
    Stream* polled[2];
    for (Stream& st : streams)
      if (st.fd >= 0) {
        fds[count].fd = st.fd;
        fds[count].events = POLLIN;
        fds[count].revents = 0;
        polled[count++] = &st;
      }
    if (count == 0) break;
    if (poll(fds, static_cast<nfds_t>(count), -1) < 0) {
      if (errno == EINTR) continue;
      break;  // cannot happen with valid descriptors; stop reading and wait for the child
    }
    for (int k = 0; k < count; ++k) {
      if (fds[k].revents == 0) continue;
      ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        polled[k]->fd = -1;
        continue;
      }
      polled[k]->lineEnds.convert(buffer, static_cast<size_t>(n), converted);
      polled[k]->target->write(converted.data(), converted.size());
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return Status();
}
