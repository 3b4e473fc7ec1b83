// The switch's files and command lines, and the checks made before its first COPY.
#include "switching/switch_plan.h"

#include "config/program.h"
#include "runtime/command_line.h"
#include "switching/file_bytes.h"

namespace {
enum class Drive : uint8_t { Boot, Host };

const char* const kPairExtensions[] = {".BAT", ".SYS"};
constexpr int kPairFiles = 2;

struct Target {
  Drive drive;
  const char* name;    // after the drive letter
  uint8_t pairFile;    // what goes there: kPairExtensions[pairFile]
  const char* backup;  // in the home directory
};

// The boot drive's pair first: its backups are the two of every switch; the Stacker host drive's
// pair and the second copies on the boot drive are kept too, so that they can be put back.
constexpr Target kTargets[kMaxTargets] = {
    {Drive::Boot, ":\\AUTOEXEC.BAT", 0, "AUTOEXEC.SWX"},
    {Drive::Boot, ":\\CONFIG.SYS", 1, "CONFIG.SWX"},
    {Drive::Host, ":\\AUTOEXEC.BAT", 0, "AUTOEXEC.HSX"},
    {Drive::Host, ":\\CONFIG.SYS", 1, "CONFIG.HSX"},
    {Drive::Boot, ":\\AUTOEXEC._SB", 0, "AUTOEXEC.SBX"},
    {Drive::Boot, ":\\CONFIG._SB", 1, "CONFIG.SBX"},
};
const char* const kFirstCopyNames[kFirstCopies] = {"AUTOEXEC.1ST", "CONFIG.1ST"};

constexpr unsigned kShownValue = 8;  // of a stored value that is wrong: enough to recognise it

bool isDriveLetter(const Text& t) {
  const char c = t[0];
  return t.length() == 1 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

void appendShown(Text& out, const Text& value) {
  out.append(value.slice(0, kShownValue));
  if (value.length() > kShownValue) out.append("...");
}

uint32_t roundedUp(uint32_t size, uint32_t unit) {
  if (unit == 0) unit = 1;
  return (size + unit - 1) / unit * unit;
}

// Room on each drive the switch writes to, and what it will write there.
struct DriveUse {
  char letter = 0;
  DriveSpace space;
  uint32_t needed = 0;
};

class DriveBook {
 public:
  explicit DriveBook(Runtime& rt) : rt_(rt) {}
  // False, with the refusal, for a drive that is not there.
  bool add(char letter, Text& refusal) {
    letter = upperLetter(letter);
    if (find(letter) || count_ == kDrives) return true;
    DriveUse& d = drives_[count_];
    const Status s = rt_.attempt([&] { rt_.driveSpace(letter, d.space); });
    if (s.failed()) {
      Text drive("Drive ");
      drive.append(letter);
      refusal = failureText(drive, s);
      return false;
    }
    d.letter = letter;
    ++count_;
    return true;
  }
  void write(char letter, uint32_t size) {
    DriveUse* d = find(upperLetter(letter));
    if (d) d->needed += roundedUp(size, d->space.clusterBytes);
  }
  bool roomFor(Text& refusal) const {
    for (int i = 0; i < count_; ++i) {
      const DriveUse& d = drives_[i];
      if (d.needed <= d.space.freeBytes) continue;
      refusal.assign("Drive ");
      refusal.append(d.letter);
      refusal.append(": ");
      refusal.append(dos_error::kDiskFull);
      refusal.append(" - ");
      refusal.appendNumber(d.needed);
      refusal.append(" bytes needed, ");
      refusal.appendNumber(d.space.freeBytes);
      refusal.append(" free");
      return false;
    }
    return true;
  }

 private:
  static constexpr int kDrives = 3;  // boot, host and home
  DriveUse* find(char letter) {
    for (int i = 0; i < count_; ++i)
      if (drives_[i].letter == letter) return &drives_[i];
    return nullptr;
  }
  const DriveUse* find(char letter) const { return const_cast<DriveBook*>(this)->find(letter); }

  Runtime& rt_;
  DriveUse drives_[kDrives];
  int count_ = 0;
};

char homeDriveLetter(const Program& p) {
  const Text& home = p.settings.homeDir;
  return home[1] == ':' ? home[0] : 0;
}

char driveOf(const Program& p, int i) {
  return kTargets[i].drive == Drive::Boot ? p.settings.bootDrive[0] : p.stackerHostDrive[0];
}

bool isFileNotFound(const Status& s) {
  return s.failed() && Text(s.error()) == dos_error::kFileNotFound;
}

bool writable(Program& p, const Text& path, Text& refusal) {
  const Status s = p.rt.attempt([&] { p.rt.checkWritable(path); });
  if (s.ok()) return true;
  refusal = failureText(path, s);
  return false;
}
}  // namespace

Text targetFile(const Program& p, int i) {
  Text name(kTargets[i].drive == Drive::Boot ? p.settings.bootDrive : p.stackerHostDrive);
  name.append(kTargets[i].name);
  return name;
}

Text sourceFile(const SwitchPlan& plan, int i) {
  Text name(plan.fileBase);
  name.append(kPairExtensions[kTargets[i].pairFile]);
  return name;
}

Text backupFile(const Program& p, int i) {
  Text name(p.settings.homeDir);
  name.append(kTargets[i].backup);
  return name;
}

Text firstCopyFile(const Program& p, int i) {
  Text name(p.settings.homeDir);
  name.append(kFirstCopyNames[i]);
  return name;
}

Text copyLine(const Text& from, const Text& to) {
  Text line("COPY ");
  line.append(from);
  line.append(' ');
  line.append(to);
  line.append(" >NUL");
  return line;
}

bool stackerBootDrive(const Program& p) {
  return p.settings.stackerInstalled == "Y" && p.settings.bootDriveStacked == "Y";
}

bool entryUsable(const Program& p, int16_t entry, Text& refusal) {
  const MenuEntry& e = p.menu.entry(entry);
  refusal.assign("Entry ");
  refusal.appendNumber(static_cast<uint32_t>(entry));
  refusal.append(" (");
  refusal.append(e.title.c_str(), e.title.length());
  refusal.append(")");
  Text longest = e.fileBase.text();
  longest.append(".BAT");
  if (e.fileBase.length() == 0) {
    refusal.append(" has no file base");
  } else if (e.fileBaseUnsafe) {
    refusal.append(": its file base is not a valid file name");
  } else if (e.fileBaseNamesDevice) {
    refusal.append(": its file base names a DOS device");
  } else if (copyLine(longest, "C:\\AUTOEXEC.BAT").length() > kCommandLineLimit) {
    refusal.append(": its file base is too long");
  } else {
    return true;
  }
  return false;
}

void checkHomeDirectory(Program& p) {
  const Text& home = p.settings.homeDir;
  // The longest lines that name the home directory: a backup, a first copy, a putting back.
  if (!safeInCommand(home) ||
      copyLine("C:\\AUTOEXEC.BAT", backupFile(p, 0)).length() > kCommandLineLimit)
    p.rt.fail(dos_error::kIllegalFunctionCall);
}

namespace {
// The pair's two files can be read; their sizes.
bool pairReadable(Program& p, const SwitchPlan& plan, uint32_t (&pairSize)[kPairFiles], Text& refusal) {
  for (int k = 0; k < kPairFiles; ++k) {
    Text name(plan.fileBase);
    name.append(kPairExtensions[k]);
    const Status found = fileSize(p.rt, name, pairSize[k]);
    if (found.ok()) continue;
    if (isMissing(found)) {
      refusal = name;
      refusal.append(" not found");
    } else {
      refusal = failureText(name, found);  // a drive not ready, say, is named as it is
    }
    return false;
  }
  return true;
}

// The boot drive, the Stacker host drive and the home drive are there.
bool drivesThere(Program& p, const SwitchPlan& plan, DriveBook& drives, Text& refusal) {
  const Settings& s = p.settings;
  const bool hostUsed = plan.targets > kBootDriveTargets;
  if (!isDriveLetter(s.bootDrive) || (hostUsed && !isDriveLetter(p.stackerHostDrive))) {
    const bool boot = !isDriveLetter(s.bootDrive);
    refusal.assign(boot ? "Boot drive \"" : "Stacker host drive \"");
    appendShown(refusal, boot ? s.bootDrive : p.stackerHostDrive);
    refusal.append(boot ? "\" in SYSSWAP.DAT is not a letter" : "\" is not a drive letter");
    return false;
  }
  return drives.add(s.bootDrive[0], refusal) &&
         (!hostUsed || drives.add(p.stackerHostDrive[0], refusal)) &&
         (!homeDriveLetter(p) || drives.add(homeDriveLetter(p), refusal));
}

// Which files the switch replaces are there (their sizes), and which first copies are to be made.
// Only a file that is really absent has an empty backup: a missing directory or drive is a
// setting gone wrong, not a start-up file that is not in force.
bool filesInForce(Program& p, SwitchPlan& plan, uint32_t (&size)[kMaxTargets], Text& refusal) {
  for (int i = 0; i < plan.targets; ++i) {
    const Text target = targetFile(p, i);
    const Status found = fileSize(p.rt, target, size[i]);
    plan.existed[i] = found.ok();
    if (found.failed() && !isFileNotFound(found)) {
      refusal = failureText(target, found);
      return false;
    }
  }
  for (int k = 0; k < kFirstCopies; ++k) {
    uint32_t ignored = 0;
    const Text first = firstCopyFile(p, k);
    const Status found = fileSize(p.rt, first, ignored);
    plan.firstCopy[k] = isFileNotFound(found);
    if (found.failed() && !plan.firstCopy[k]) {
      refusal = failureText(first, found);
      return false;
    }
  }
  return true;
}
}  // namespace

bool planSwitch(Program& p, SwitchPlan& plan, Text& refusal) {
  plan.targets = stackerBootDrive(p) ? kMaxTargets : kBootDriveTargets;
  uint32_t pairSize[kPairFiles] = {};
  uint32_t size[kMaxTargets] = {};
  DriveBook drives(p.rt);
  if (!pairReadable(p, plan, pairSize, refusal) || !drivesThere(p, plan, drives, refusal) ||
      !filesInForce(p, plan, size, refusal))
    return false;
  // Every file written, and the room it takes on its drive.
  const char home = homeDriveLetter(p);
  for (int i = 0; i < plan.targets; ++i) {
    if (!writable(p, backupFile(p, i), refusal) || !writable(p, targetFile(p, i), refusal))
      return false;
    drives.write(home, size[i]);
    drives.write(driveOf(p, i), pairSize[kTargets[i].pairFile]);
  }
  for (int k = 0; k < kFirstCopies; ++k) {
    if (!plan.firstCopy[k]) continue;
    if (!writable(p, firstCopyFile(p, k), refusal)) return false;
    drives.write(home, size[k]);
  }
  return drives.roomFor(refusal);
}
