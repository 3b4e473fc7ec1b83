// The switch's files and command lines, and the checks made before its first COPY.
#include "switching/switch_plan.h"

#include "config/setup_answers.h"
#include "program/program.h"
#include "runtime/command_line.h"
#include "runtime/shortage_text.h"
#include "switching/file_bytes.h"

namespace {
const char* const kPairExtensions[] = {".BAT", ".SYS"};
constexpr int kPairFiles = 2;

struct Target {
  const char* name;    // after the drive letter
  const char* backup;  // in the home directory
};

// The boot drive's pair first: its backups are the two of every switch; the Stacker host drive's
// pair and the second copies on the boot drive are kept too, so that they can be put back. In
// each pair of targets the .BAT file goes first: target i takes kPairExtensions[i % kPairFiles].
constexpr int kHostPair = 1;  // targets 2 and 3
constexpr Target kTargets[kMaxTargets] = {
    {":\\AUTOEXEC.BAT", "AUTOEXEC.SWX"},
    {":\\CONFIG.SYS", "CONFIG.SWX"},
    {":\\AUTOEXEC.BAT", "AUTOEXEC.HSX"},
    {":\\CONFIG.SYS", "CONFIG.HSX"},
    {":\\AUTOEXEC._SB", "AUTOEXEC.SBX"},
    {":\\CONFIG._SB", "CONFIG.SBX"},
};
const char* const kFirstCopyNames[kFirstCopies] = {"AUTOEXEC.1ST", "CONFIG.1ST"};

// How a drive letter that is not one is refused: the boot drive's, the Stacker host drive's.
struct BadDrive {
  const char* before;
  const char* after;
};
const BadDrive kBadDrives[] = {
    {"Boot drive \"", "\" in SYSSWAP.DAT is not a letter"},
    {"Stacker host drive \"", "\" is not a drive letter"},
};

constexpr unsigned kShownValue = 8;  // of a stored value that is wrong: enough to recognise it


bool isDriveLetter(const Text& t) { return t.length() == 1 && isAsciiLetter(t[0]); }


void appendShown(Text& out, const Text& value) {
  const bool cut = value.length() > kShownValue;
  out.append(value.c_str(), cut ? kShownValue : value.length());
  if (cut) out.append("...");
}

char homeDriveLetter(const Program& p) {
  const Text& home = p.settings.homeDir;
  return home[1] == ':' ? home[0] : 0;
}

char driveOf(const SwitchPlan& plan, int i) {
  return i / kPairFiles == kHostPair ? plan.hostDrive : plan.bootDrive;
}

}  // namespace

namespace {
Text& joined(const Text& head, const char* tail, Text& name) {
  name = head;
  name.append(tail);
  return name;
}
}  // namespace

SwitchPlan::SwitchPlan() {}

Text& targetFile(const SwitchPlan& plan, int i, Text& name) {
  name.clear();
  if (const char drive = driveOf(plan, i)) name.append(drive);
  name.append(kTargets[i].name);
  return name;
}

Text& sourceFile(const SwitchPlan& plan, int i, Text& name) {
  return joined(plan.fileBase, kPairExtensions[i % kPairFiles], name);
}

Text& backupFile(const Program& p, int i, Text& name) {
  return joined(p.settings.homeDir, kTargets[i].backup, name);
}

Text& firstCopyFile(const Program& p, int i, Text& name) {
  return joined(p.settings.homeDir, kFirstCopyNames[i], name);
}

Text& journalFile(const Program& p, Text& name) {
  return joined(p.settings.homeDir, "SYSSWAP.JNL", name);
}

// Out of line, so that its two names are not in the repair's frame while a cut switch is put back.
__attribute__((noinline)) bool pairInForce(Program& p, const SwitchPlan& plan, bool* unreadable) {
  Text target, source;
  for (int i = 0; i < plan.targets; ++i) {
    bool same = false;
    const Status s =
        sameBytes(p.rt, targetFile(plan, i, target), sourceFile(plan, i, source), same);
    if (unreadable && s.failed() && !isMissing(s.error())) *unreadable = true;
    if (!same) return false;
  }
  return true;
}

Text& copyLine(const Text& from, const Text& to, Text& line) {
  line.assign("COPY ");
  line.append(from);
  line.append(' ');
  line.append(to);
  line.append(" >NUL");
  return line;
}

bool isStackerBootDrive(const Program& p) {
  return saysYes(p.settings.stackerInstalled) && saysYes(p.settings.bootDriveStacked);
}

// What copyLine() adds to the file base in its longest line: the .BAT file onto the longest
// target name.
constexpr unsigned kLongestPairLine = sizeof("COPY .BAT C:\\AUTOEXEC.BAT >NUL") - 1;

bool entryUsable(const MenuEntry& e, int16_t entry, Text& refusal) {
  refusal.assign("Entry ");
  refusal.appendNumber(static_cast<uint32_t>(entry));
  refusal.append(" (");
  refusal.append(e.title.c_str(), e.title.length());
  refusal.append(")");
  if (e.fileBase.length() == 0) {
    refusal.append(" has no file base");
  } else if (e.fileBaseUnsafe) {
    refusal.append(": its file base is not a valid file name");
  } else if (e.fileBaseNamesDevice) {
    refusal.append(": its file base names a DOS device");
  } else if (e.fileBase.length() + kLongestPairLine > kCommandLineLimit) {
    refusal.append(": its file base is too long");
  } else {
    return true;
  }
  return false;
}

// What copyLine() adds to the home directory in the longest line that names it.
constexpr unsigned kLongestHomeLine = sizeof("COPY C:\\AUTOEXEC.BAT AUTOEXEC.SWX >NUL") - 1;

void checkHomeDirectory(Program& p) {
  const Text& home = p.settings.homeDir;
  // The longest lines that name the home directory: a backup, a first copy, a putting back.
  if (!safeInCommand(home) || home.length() + kLongestHomeLine > kCommandLineLimit)
    p.rt.fail(dos_error::kIllegalFunctionCall);
}

namespace {
// Room on each drive the switch writes to, as its last measure found it, and what the switch
// will write there. Not a DriveSpace, whose defaults are not all zero: the check starts from
// zeros, not from a copy of its first values.
struct DriveUse {
  char letter = 0;
  uint32_t freeBytes = 0;
  uint32_t clusterBytes = 0;
  uint32_t needed = 0;
};

// One look at everything a switch reads and writes: what it finds goes into the plan, the
// first thing that cannot work into the refusal.
class SwitchCheck {
 public:
  SwitchCheck(Program& p, SwitchPlan& plan, Text& refusal) : p_(p), plan_(plan), refusal_(refusal) {}

  // Every file the switch writes is there at once, those that are not there yet by their
  // stand-ins (so each new directory entry is proven taken, and a directory that grew for them
  // took its cluster before the room is looked at again); then the stand-ins are deleted,
  // whatever failed. A power cut meanwhile leaves only empty stand-ins, of names no file of a
  // switch has. Inlined into planSwitch, which is out of line already: one frame, not two.
  __attribute__((always_inline)) bool passes() {
    if (!noJournal() || !pairReadable() || !drivesThere() || !filesInForce()) return false;
    const bool proven = everyFile(refusal_) && roomOnEveryDrive();
    removing_ = true;
    Text name;
    if (everyFile(name) || !proven) return proven;
    refusal_ = name;
    return false;
  }

 private:
  static constexpr int kDrives = 3;  // boot, host and home
  // More than the journal of the longest file base and title takes.
  static constexpr uint32_t kJournalBytes = 512;

  // A journal that stands holds what a cut switch left: its backups may hold the only copies of
  // the user's files, and no switch may write over them.
  bool noJournal() {
    uint32_t ignored = 0;
    const Status found = fileSize(p_.rt, journalFile(p_, refusal_), ignored);
    if (isMissing(found.error())) return true;
    if (found.failed()) return okOrTold(found, refusal_);
    refusal_.assign("Put back the last switch's files, then delete SYSSWAP.JNL");
    return false;
  }

  // The pair's two files can be read; their sizes. The first targets take the pair in its order.
  bool pairReadable() {
    for (int k = 0; k < kPairFiles; ++k) {
      const Status found = fileSize(p_.rt, sourceFile(plan_, k, refusal_), pairSize_[k]);
      if (found.ok()) continue;
      if (isMissing(found.error())) {
        refusal_.append(" not found");
        return false;
      }
      return okOrTold(found, refusal_);  // a drive not ready, say, is named as it is
    }
    return true;
  }

  // The boot drive, the Stacker host drive and the home drive are there.
  bool drivesThere() {
    const Text& boot = p_.settings.bootDrive;
    const char host = p_.stackerHostDrive;
    const bool hostUsed = plan_.targets > kBootDriveTargets;
    const bool bootBad = !isDriveLetter(boot);
    if (bootBad || (hostUsed && !isAsciiLetter(host))) {
      const BadDrive& bad = kBadDrives[bootBad ? 0 : 1];
      refusal_.assign(bad.before);
      if (bootBad)
        appendShown(refusal_, boot);
      else if (host)
        refusal_.append(host);  // one character from the report, or none
      refusal_.append(bad.after);
      return false;
    }
    home_ = homeDriveLetter(p_);
    plan_.bootDrive = boot[0];
    plan_.hostDrive = hostUsed ? host : 0;
    return addDrive(boot[0]) && addDrive(plan_.hostDrive) && addDrive(home_);
  }

  // The sizes of the files the switch replaces, and whether the first copies are to be made:
  // only when neither is there, so that one left alone is never joined by a copy of another
  // time. Whether a start-up file is there is decided at its backup; here a missing directory or
  // drive is a setting gone wrong, not a start-up file that is not in force.
  bool filesInForce() {
    for (int i = 0; i < plan_.targets; ++i) {
      const Status found = fileSize(p_.rt, targetFile(plan_, i, refusal_), size_[i]);
      if (found.failed() && !isFileNotFound(found.error())) return okOrTold(found, refusal_);
    }
    plan_.firstCopies = true;
    for (int k = 0; k < kFirstCopies; ++k) {
      uint32_t ignored = 0;
      const Status found = fileSize(p_.rt, firstCopyFile(p_, k, refusal_), ignored);
      if (found.failed() && !isFileNotFound(found.error())) return okOrTold(found, refusal_);
      plan_.firstCopies = plan_.firstCopies && found.failed();
    }
    return true;
  }

  // Every file written, its name formed in `name`, and the room it takes on its drive.
  bool everyFile(Text& name) {
    files_ = 0;
    for (int i = 0; i < plan_.targets; ++i) {
      if (!writable(backupFile(p_, i, name)) || !writable(targetFile(plan_, i, name))) return false;
      addNeeded(home_, size_[i]);
      addNeeded(driveOf(plan_, i), pairSize_[i % kPairFiles]);
    }
    if (!writable(journalFile(p_, name))) return false;
    addNeeded(home_, kJournalBytes);
    for (int k = 0; plan_.firstCopies && k < kFirstCopies; ++k) {
      if (!writable(firstCopyFile(p_, k, name))) return false;
      addNeeded(home_, size_[k]);
    }
    return true;
  }

  // Checks the file or, once removing_, deletes the stand-in the check made for it; false with
  // ": ERROR" added to `path`.
  bool writable(Text& path) {
    Runtime& rt = p_.rt;
    const uint16_t file = 1u << files_++;
    bool made = false;
    Status s;
    if (!removing_)
      s = rt.attempt([&] { rt.checkWritable(path, made); });
    else if (made_ & file) {
      path.truncate(path.length() - 1);
      path.append('$');
      s = removeFileStatus(rt, path);
    }
    if (made) made_ |= file;
    return okOrTold(s, path);
  }

  // False, with the refusal, for a drive that is not there; none (0) is nothing to look at.
  bool addDrive(char letter) {
    letter = asciiUpper(letter);
    if (!letter || find(letter) || driveCount_ == kDrives) return true;
    DriveUse& d = drives_[driveCount_];
    d.letter = letter;
    if (!measure(d)) return false;
    ++driveCount_;
    return true;
  }

  // The room on the drive, with "Drive X" in the refusal; false, with the rest of the refusal,
  // when it cannot be looked at.
  bool measure(DriveUse& d) {
    Runtime& rt = p_.rt;
    DriveSpace space;
    const Status s = rt.attempt([&] { rt.driveSpace(d.letter, space); });
    d.freeBytes = space.freeBytes;
    d.clusterBytes = space.clusterBytes;
    refusal_.assign("Drive ");
    refusal_.append(d.letter);
    if (space.sameAs) {
      refusal_.append(": is the same floppy drive as ");
      refusal_.append(space.sameAs);
      refusal_.append(':');
      return false;
    }
    return okOrTold(s, refusal_);
  }

  DriveUse* find(char letter) {
    for (int i = 0; i < driveCount_; ++i)
      if (drives_[i].letter == letter) return &drives_[i];
    return nullptr;
  }

  // The room a file of `size` bytes takes on the drive, in whole clusters, added to what the
  // switch needs there.
  void addNeeded(char letter, uint32_t size) {
    DriveUse* d = find(asciiUpper(letter));
    if (!d) return;
    const uint32_t unit = d->clusterBytes ? d->clusterBytes : 1;
    d->needed += (size + unit - 1) / unit * unit;
  }

  bool roomOnEveryDrive() {
    for (int i = 0; i < driveCount_; ++i) {
      DriveUse& d = drives_[i];
      if (!measure(d)) return false;
      if (d.needed <= d.freeBytes) continue;
      refusal_.append(": ");  // after "Drive X", which the measure left there
      refusal_.append(dos_error::kDiskFull);
      appendShortage(refusal_, d.needed, d.freeBytes);
      return false;
    }
    return true;
  }

  Program& p_;
  SwitchPlan& plan_;
  Text& refusal_;  // first the name of each file or drive looked at, so that a refusal names it
  char home_ = 0;  // the home directory's drive letter, 0 for the current drive
  uint8_t driveCount_ = 0;
  DriveUse drives_[kDrives];
  uint32_t pairSize_[kPairFiles] = {};
  uint32_t size_[kMaxTargets] = {};
  bool removing_ = false;
  uint8_t files_ = 0;  // the files looked at so far
  uint16_t made_ = 0;  // bit n: file n was made by the check
};
}  // namespace

// Out of line: the check's record is not on the stack while the switch copies.
__attribute__((noinline)) bool planSwitch(Program& p, SwitchPlan& plan, Text& refusal) {
  plan.targets = isStackerBootDrive(p) ? kMaxTargets : kBootDriveTargets;
  return SwitchCheck(p, plan, refusal).passes();
}
