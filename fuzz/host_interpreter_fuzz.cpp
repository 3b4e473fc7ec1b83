// Fuzz target: the built-in command interpreter's command lines on two drives with symbolic links
// out of the drive and within it, a hard link to an outside file, two hard links to one file
// inside, a FIFO and names that differ only in case; the drive tree is laid afresh for each input.
// Input: up to twelve commands, each an operation byte and a flag byte (bit 0: ">NUL" after it):
//   0-1 COPY p q, 2 COPY p, 3 DEL p, 4 CD p, 5 CD or "CD X:" (prints), 6 "X:" (drive change),
//   7 a line of raw bytes (a length byte, then the bytes).
// A path p is a prefix byte (none, C:, D:, Q:\, \, C:\, D:\), a count byte (bits 0-1: up to three
// names, bit 7: a trailing '\') and one byte per name choosing from a list of names.
// Asserts, after every command: nothing outside the drives has changed and nothing is left
// beside a file; and for every command but the raw lines, what the interpreter printed and what
// the drives hold (every name, its type and a file's bytes) and the current drive and
// directories are what a small model of COPY, DEL and CD says. After a raw line the model takes
// the drives as they are. The model has its own name lookup (case-insensitive, the exact
// spelling first; links, FIFOs and sockets are no files and no directories; NUL is the null
// device) and shares only the lexical splitting of a path (parseDosPath) with what it checks.
#include <sys/stat.h>

#include <cstring>

#include "fuzz/fuzz_pc.h"
#include "fuzz/host_tree.h"
#include "platform/host/host_drives.h"
#include "platform/host/host_interpreter.h"

namespace {
class RecordingOutputForFuzz final : public InterpreterOutput {
 public:
  void print(const char* text, unsigned length) override { printed_.append(text, length); }
  void clearAll() override {}
  std::string take() {
    std::string s;
    s.swap(printed_);
    return s;
  }

 private:
  std::string printed_;
};

std::string base, outside;
host_tree::Tree outsideBefore;

const char* const kNames[] = {
    "BOOT",   "boot",   "SUB",          "DEEP",       "UTIL",     "A.BAT",   "a.bat",
    "A.bat",  "B.SYS",  "TWIN1",        "TWIN2",      "X.TXT",    "D.TXT",   "AUTOEXEC.BAT",
    "CONFIG.SYS", "HARD.BAT", "NEW.TXT", "new.txt",   "OUT",      "OUTF",    "IN",
    "INF",    "PIPE",   "NUL",          "nul.txt",    "..",       ".",       "A*B",
    "SECRET.TXT", "H.TXT"};
const char* const kPrefixes[] = {"", "C:", "D:", "Q:\\", "\\", "C:\\", "D:\\"};
constexpr const char* kCopiedOne = "        1 file(s) copied";
constexpr const char* kCopiedNone = "        0 file(s) copied";

void layDrives() {
  host_tree::removeTree(base + "/c");
  host_tree::removeTree(base + "/d");
  rmdir((base + "/c").c_str());
  rmdir((base + "/d").c_str());
  for (const char* dir : {"/c", "/c/BOOT", "/c/SUB", "/c/SUB/DEEP", "/d", "/d/UTIL"})
    mkdir((base + dir).c_str(), 0755);
  const struct {
    const char* path;
    const char* bytes;
  } files[] = {{"/c/BOOT/A.BAT", "a-bat\r\n"}, {"/c/BOOT/a.bat", "lower a\r\n"},
               {"/c/BOOT/B.SYS", "b-sys\r\n"}, {"/c/BOOT/TWIN1", "twin\r\n"},
               {"/c/SUB/DEEP/X.TXT", "x\r\n"}, {"/c/AUTOEXEC.BAT", "autoexec\r\n"},
               {"/c/CONFIG.SYS", "config\r\n"}, {"/d/D.TXT", "d\r\n"}};
  for (const auto& f : files) host_tree::writeFile(base + f.path, f.bytes);
  (void)link((base + "/c/BOOT/TWIN1").c_str(), (base + "/c/BOOT/TWIN2").c_str());
  (void)link((outside + "/H.TXT").c_str(), (base + "/c/HARD.BAT").c_str());
  (void)symlink(outside.c_str(), (base + "/c/OUT").c_str());
  (void)symlink((outside + "/SECRET.TXT").c_str(), (base + "/c/OUTF").c_str());
  (void)symlink("BOOT", (base + "/c/IN").c_str());
  (void)symlink("BOOT/A.BAT", (base + "/c/INF").c_str());
  mkfifo((base + "/c/PIPE").c_str(), 0644);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
std::string upperOf(std::string s) {
  for (char& c : s) c = upper(c);
  return s;
}
bool isNul(const std::string& name) {
  const std::string u = upperOf(name);
  return u.compare(0, 3, "NUL") == 0 && (u.size() == 3 || u[3] == '.');
}

// The model: each drive a tree of directories, files and what is neither.
struct Node {
  enum class Type { Directory, File, Other } type = Type::Directory;
  std::string bytes;
  long long identity = 0;  // a file's: two names of one file share it
  std::map<std::string, Node> children;  // by host name, in byte order
};

struct Model {
  Node drives[2];  // C and D
  char current = 'C';
  std::vector<std::string> currentNames[2];

  static int index(char letter) { return letter == 'C' ? 0 : letter == 'D' ? 1 : -1; }

  // The entry matching `name`: the exact spelling, else the first match ignoring case.
  static const std::string* find(const Node& dir, const std::string& name) {
    auto exact = dir.children.find(name);
    if (exact != dir.children.end()) return &exact->first;
    for (const auto& entry : dir.children)
      if (upperOf(entry.first) == upperOf(name)) return &entry.first;
    return nullptr;
  }

  std::string dosForm(char letter, const std::vector<std::string>& names) const {
    std::string out = std::string(1, letter) + ":\\";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "\\" : "") + upperOf(names[i]);
    return out;
  }
  std::string currentDirectory(char letter) const {
    return dosForm(letter, currentNames[index(letter)]);
  }

  struct Found {
    const char* error = nullptr;
    PathKind kind = PathKind::Missing;
    Node* directory = nullptr;  // the directory itself, or the one holding `name`
    std::string name;           // host name (upper case when missing or NUL)
    std::string dos;
    char drive = 0;
    std::vector<std::string> names;  // host names from the root (for CD)
  };

  Found lookUpLast(Node* dir, const std::string& name, bool wantDirectory, Found f) {
    if (isNul(name)) {
      if (wantDirectory) return failed(dos_error::kPathNotFound);
      f.kind = PathKind::NulDevice;
      f.name = upperOf(name);
      return f;
    }
    const std::string* entry = find(*dir, name);
    if (!entry) {
      if (wantDirectory) return failed(dos_error::kPathNotFound);
      f.kind = PathKind::Missing;
      f.directory = dir;
      f.name = upperOf(name);
      return f;
    }
    Node& node = dir->children[*entry];
    f.name = *entry;
    if (node.type == Node::Type::Directory) {
      f.kind = PathKind::Directory;
      f.directory = &node;
      return f;
    }
    if (wantDirectory) return failed(dos_error::kPathNotFound);
    f.kind = node.type == Node::Type::File ? PathKind::File : PathKind::NotAFile;
    f.directory = dir;
    return f;
  }
  static Found failed(const char* error) {
    Found f;
    f.error = error;
    return f;
  }

  Found resolve(const std::string& path) {
    DosPathParts parts;
    const Status s = parseDosPath(path.c_str(), path.size(), parts);
    if (s.failed()) return failed(s.error());
    const char letter = parts.drive ? parts.drive : current;
    if (index(letter) < 0) return failed(dos_error::kPathNotFound);
    std::vector<std::string> names;
    if (!parts.rooted) names = currentNames[index(letter)];
    for (const std::string& c : parts.components) {
      if (c == ".") continue;
      if (c == "..") {
        if (!names.empty()) names.pop_back();
        continue;
      }
      names.push_back(c);
    }
    Found f;
    f.drive = letter;
    Node* dir = &drives[index(letter)];
    std::vector<std::string> found;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
      const std::string* entry = find(*dir, names[i]);
      if (!entry || dir->children[*entry].type != Node::Type::Directory)
        return failed(dos_error::kPathNotFound);
      found.push_back(*entry);
      dir = &dir->children[*entry];
    }
    if (names.empty()) {
      f.kind = PathKind::Directory;
      f.directory = dir;
    } else {
      f = lookUpLast(dir, names.back(), parts.namesDirectory(), f);
      if (f.error) return f;
      found.push_back(f.name);
    }
    f.dos = dosForm(letter, found);
    f.names = found;
    return f;
  }

  std::string copy(const std::vector<std::string>& args) {
    if (args.empty()) return "Required parameter missing\r\n";
    if (args.size() > 2) return "Too many parameters\r\n";
    auto none = [](const std::string& why) { return why + "\r\n" + kCopiedNone + "\r\n"; };
    const Found source = resolve(args[0]);
    if (source.error) return none(source.error);
    if (source.kind == PathKind::Missing) return none(dos_error::kFileNotFound);
    if (source.kind == PathKind::Directory || source.kind == PathKind::NotAFile)
      return none(source.dos + " is not a file");
    const std::string bytes =
        source.kind == PathKind::File ? source.directory->children[source.name].bytes : "";
    const Node* sourceNode =
        source.kind == PathKind::File ? &source.directory->children[source.name] : nullptr;

    Found target = resolve(args.size() == 2 ? args[1] : currentDirectory(current));
    if (target.error) return none(target.error);
    if (target.kind == PathKind::Directory) {
      DosPathParts parts;
      if (args.size() == 2 &&
          !(parseDosPath(args[1].c_str(), args[1].size(), parts).ok() && parts.namesDirectory()))
        return none(target.dos + " is not a file");
      Found inside;
      inside.drive = target.drive;
      inside = lookUpLast(target.directory, source.name, false, inside);
      inside.dos = target.dos + (target.dos.back() == '\\' ? "" : "\\") + upperOf(inside.name);
      target = inside;
    }
    if (target.kind == PathKind::Directory || target.kind == PathKind::NotAFile)
      return none(target.dos + " is not a file");
    if (target.kind == PathKind::File && sourceNode &&
        identical(*sourceNode, target.directory->children[target.name]))
      return none("File cannot be copied onto itself");
    if (target.kind != PathKind::NulDevice) {
      Node& written = target.directory->children[target.name];
      written = Node();
      written.type = Node::Type::File;
      written.bytes = bytes;
      written.identity = ++identities;
    }
    return std::string(kCopiedOne) + "\r\n";
  }

  std::string del(const std::vector<std::string>& args) {
    if (args.empty()) return "Required parameter missing\r\n";
    if (args.size() > 1) return "Too many parameters\r\n";
    const Found target = resolve(args[0]);
    if (target.error) return std::string(target.error) + "\r\n";
    switch (target.kind) {
      case PathKind::Missing: return std::string(dos_error::kFileNotFound) + "\r\n";
      case PathKind::Directory:
      case PathKind::NotAFile: return target.dos + " is not a file\r\n";
      case PathKind::NulDevice: return std::string(dos_error::kPermissionDenied) + "\r\n";
      case PathKind::File: target.directory->children.erase(target.name); return "";
    }
    return "";
  }

  std::string cd(const std::vector<std::string>& args) {
    if (args.size() > 1) return "Too many parameters\r\n";
    const bool driveOnly = !args.empty() && args[0].size() == 2 && args[0][1] == ':';
    if (args.empty() || driveOnly) {
      const char letter = args.empty() ? current : upper(args[0][0]);
      if (index(letter) < 0) return "Invalid drive specification\r\n";
      return currentDirectory(letter) + "\r\n";
    }
    if (args[0].size() >= 2 && args[0][1] == ':' && index(upper(args[0][0])) < 0)
      return "Invalid drive specification\r\n";
    const Found f = resolve(args[0]);
    if (f.error || f.kind != PathKind::Directory) return "Invalid directory\r\n";
    currentNames[index(f.drive)] = f.names;
    return "";
  }

  std::string changeDrive(char letter) {
    if (index(upper(letter)) < 0) return "Invalid drive specification\r\n";
    current = upper(letter);
    return "";
  }

  // The model of what is on the host now.
  void takeFrom(const std::string& cRoot, const std::string& dRoot, const HostDrives& host) {
    const std::string roots[] = {cRoot, dRoot};
    for (int k = 0; k < 2; ++k) {
      drives[k] = Node();
      for (const auto& [rel, e] : host_tree::tree(roots[k])) {
        Node* dir = &drives[k];
        size_t start = 1;
        for (size_t slash; (slash = rel.find('/', start)) != std::string::npos; start = slash + 1)
          dir = &dir->children[rel.substr(start, slash - start)];
        Node& node = dir->children[rel.substr(start)];
        node.type = e.type == 'd'   ? Node::Type::Directory
                    : e.type == 'f' ? Node::Type::File
                                    : Node::Type::Other;
        node.bytes = e.contents;
        struct stat st;
        if (node.type == Node::Type::File && lstat((roots[k] + rel).c_str(), &st) == 0)
          node.identity = -static_cast<long long>(st.st_ino);
      }
    }
    current = host.currentDrive();
    for (char letter : {'C', 'D'}) {
      // Directory names are unique ignoring case: the DOS form names one path.
      std::vector<std::string>& names = currentNames[index(letter)];
      names.clear();
      const std::string dos = host.currentDirectory(letter);
      const Node* dir = &drives[index(letter)];
      for (size_t start = 3; start < dos.size();) {
        size_t end = dos.find('\\', start);
        if (end == std::string::npos) end = dos.size();
        const std::string* entry = find(*dir, dos.substr(start, end - start));
        require(entry != nullptr, "the current directory is one of the drive's");
        names.push_back(*entry);
        dir = &dir->children.at(*entry);
        start = end + 1;
      }
    }
  }

  static bool identical(const Node& a, const Node& b) { return a.identity == b.identity; }
  long long identities = 0;
};

// Every name below a model drive with its type ('d', 'f' or 'o' for neither) and a file's bytes.
void flatten(const Node& dir, const std::string& below, std::map<std::string, std::string>& out) {
  for (const auto& [name, node] : dir.children) {
    const std::string rel = below + "/" + name;
    switch (node.type) {
      case Node::Type::Directory: out[rel] = "d"; flatten(node, rel, out); break;
      case Node::Type::File: out[rel] = "f" + node.bytes; break;
      case Node::Type::Other: out[rel] = "o"; break;
    }
  }
}

std::map<std::string, std::string> onHost(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& [rel, e] : host_tree::tree(root)) {
    require(rel.find(".sysswap+") == std::string::npos, "nothing is left beside a file");
    out[rel] = e.type == 'd' ? "d" : e.type == 'f' ? "f" + e.contents : "o";
  }
  return out;
}

// After every command: nothing outside changed, nothing left beside a file on either drive,
// and (unless `model` is null) the drives as the model has them.
void check(const Model* model, const HostDrives& drives) {
  require(host_tree::tree(outside) == outsideBefore, "nothing outside the drives changes");
  const char* roots[] = {"/c", "/d"};
  for (int k = 0; k < 2; ++k) {
    const std::map<std::string, std::string> held = onHost(base + roots[k]);
    if (!model) continue;
    std::map<std::string, std::string> modelled;
    flatten(model->drives[k], "", modelled);
    require(held == modelled, "the drive holds what the model says");
  }
  if (!model) return;
  require(drives.currentDrive() == model->current, "the current drive is the model's");
  for (char letter : {'C', 'D'})
    require(drives.currentDirectory(letter) == model->currentDirectory(letter),
            "each current directory is the model's");
}

// The bytes of the input, taken one at a time; zeros once they run out.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string path() {
    std::string out = kPrefixes[next() % (sizeof kPrefixes / sizeof kPrefixes[0])];
    const uint8_t count = next();
    for (int i = 0; i < (count & 3); ++i) {
      if (i) out += '\\';
      out += kNames[next() % (sizeof kNames / sizeof kNames[0])];
    }
    if (count & 0x80) out += '\\';
    return out;
  }
  std::string raw() {
    std::string out;
    for (uint8_t n = next(); n > 0 && more(); --n) out += static_cast<char>(next());
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::vector<std::string> splitArgs(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  base = host_tree::makeBase("sysswap-fuzz-interpreter");
  outside = base + "/outside";
  mkdir(outside.c_str(), 0755);
  host_tree::writeFile(outside + "/SECRET.TXT", "secret\r\n");
  host_tree::writeFile(outside + "/H.TXT", "hard\r\n");
  host_tree::writeFile(outside + "/X.TXT", "outside x\r\n");
  outsideBefore = host_tree::tree(outside);
  atexit([] {
    host_tree::removeTree(base);
    rmdir(base.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  layDrives();
  HostDrives drives({{'C', base + "/c"}, {'D', base + "/d"}});
  RecordingOutputForFuzz screen;
  HostInterpreter interpreter(drives, screen);
  Model model;
  model.takeFrom(base + "/c", base + "/d", drives);

  Reader in(data, size);
  for (int step = 0; step < 12 && in.more(); ++step) {
    const uint8_t operation = in.next() % 8;
    const bool toNul = in.next() & 1;
    std::string line, expected;
    switch (operation) {
      case 0:
      case 1: {
        const std::string from = in.path(), to = in.path();
        line = "COPY " + from + " " + to;
        break;
      }
      case 2: line = "COPY " + in.path(); break;
      case 3: line = "DEL " + in.path(); break;
      case 4: line = "CD " + in.path(); break;
      case 5: line = in.next() % 2 ? "CD" : std::string("CD ") + "CDQ"[in.next() % 3] + ":"; break;
      case 6: line = std::string(1, "CDQ"[in.next() % 3]) + ":"; break;
      case 7: line = in.raw(); break;
    }
    if (toNul && operation != 7) line += " >NUL";
    Text text;
    text.append(line.data(), static_cast<unsigned>(line.size()));
    const Status s = interpreter.runCommand(text);
    const std::string printed = screen.take();
    if (text.length() > kCommandLineLimit)
      require(s.failed() && printed.empty(), "an over-long line is refused and prints nothing");
    if (operation == 7) {
      check(nullptr, drives);
      model.takeFrom(base + "/c", base + "/d", drives);
      continue;
    }
    require(s.ok(), "a built-in command always runs");
    const std::vector<std::string> words = splitArgs(line.substr(0, line.find(" >NUL")));
    const std::vector<std::string> args(words.begin() + 1, words.end());
    switch (operation) {
      case 0:
      case 1:
      case 2: expected = model.copy(args); break;
      case 3: expected = model.del(args); break;
      case 4:
      case 5: expected = model.cd(args); break;
      case 6: expected = model.changeDrive(line[0]); break;
    }
    // ">NUL" takes what the command prints; the interpreter's own drive message stays.
    if (toNul && operation != 6) expected.clear();
    require(printed == expected, "the interpreter prints what the model says");
    check(&model, drives);
  }
  return 0;
}
