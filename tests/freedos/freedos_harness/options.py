r"""The FreeDOS part of a scenario file, its [freedos] section (all keys optional):

    [freedos]
    # the boot floppy is write-protected (QEMU's readonly=on)
    readonly = yes
    # the boot floppy keeps only this many bytes free: A:\FILLER.BIN takes the rest
    free = 4096
    # the boot floppy's root directory keeps only this many entries free: empty files
    # A:\FILL0001.BIN ... take the rest
    root_free = 1
    # files from the folder of the FreeDOS image put at the floppy's root (they are not the
    # project's); the scenario is skipped without them
    shared = JEMM386.EXE
    # at the restart gdb reads the reset flag word at 0000:0472 through QEMU's gdb stub, with
    # the processor held at its reset: it must be the scenario's (the scenario ends in one)
    gdb = yes
    # texts that must never show on the screen, looked for at every reading of it
    never = (A)bort | ^C
    # after an exit: the DOS prompt that must follow, the cursor shown after it
    prompt = A:\BOOT>
    # at the boot prompt, after the SET lines and before SYSSWAP starts
    before =
        line A:\STACKER\STACKER
        expect prompt A:\>
    # the command line that starts SysSWAP (default A:\SYSSWAP; A:\LAUNCH.COM is on the floppy
    # when the line starts with it), and the prompt it is typed at (default the boot prompt);
    # empty: the fixture's AUTOEXEC.BAT starts it, and nothing is typed before the steps
    start = A:\LAUNCH.COM 1400 A:\SYSSWAP.COM /T:3
    at = A:\FDOS>
    # the PC's input for a scenario without a script, one that the headless runner does
    # not run; instead of the screens of the headless run, the steps say what to wait for
    steps =
        expect text 1 . Office network and printer
        key ENTER
    # what follows the run's end: after a restart the new boot, after an exit the prompt
    after =
        expect text AUTOEXEC.BAT of GAMES is in force

Steps, one per line (# starts a comment line):

    key NAME, line TEXT, flags HH  as in the script; a line is typed, then its echo awaited
    sendkey NAME                   a key as QEMU names it, e.g. ctrl-c, ctrl-pause
    wait S                         S seconds pass (a fraction allowed)
    expect text TEXT               wait until a row of the screen holds TEXT
    expect screen N                wait until the screen is screen N of the headless run
    expect row R HH PATTERN        wait until row R without its blanks at the end matches
                                   the regular expression PATTERN whole, in attribute HH
    expect prompt TEXT             wait until the cursor, shown, follows TEXT at the start
                                   of its row and nothing else is on that row
    keep S                         the screen must stay as it is for S seconds
    floppy out, floppy in          the boot floppy is taken out of drive A:, or put back
    cut when FILE matches PATTERN  a power cut: as soon as the file on the disk, read with
                                   mtools while the PC runs, matches the regular expression
                                   PATTERN whole (its bytes as Latin-1), QEMU is killed, and
                                   the PC boots again from the disks as they were left
"""
import re
from dataclasses import dataclass, field

from scenario_harness.scenario import ScenarioError
from scenario_harness.script import NAMED_KEYS

DRIVES = ("A", "C")  # the boot floppy, the hard disk


@dataclass(frozen=True)
class Step:
    kind: str      # key, line, flags, sendkey, wait, expect text|screen|row|prompt, keep,
                   # floppy out|in, cut
    value: object  # what the kind needs: a name, a text, a number, (row, attribute, pattern),
                   # (DOS path, pattern)
    text: str      # the line as written


@dataclass
class FreeDosOptions:
    readonly: bool = False
    free: object = None  # bytes left free on the boot floppy; None: as the files leave it
    root_free: object = None  # entries left free in its root directory; None: as they are
    shared: list = field(default_factory=list)
    gdb: bool = False
    never: list = field(default_factory=list)
    prompt: object = None
    start: str = "A:\\SYSSWAP"
    before: list = field(default_factory=list)
    at: str = "A:\\>"
    steps: object = None  # None: the scenario's script is the input
    after: list = field(default_factory=list)


def _number(text, line, cast=float):
    try:
        return cast(text)
    except ValueError:
        raise ScenarioError("cannot read the step %r" % line) from None


def _pattern(text, line):
    try:
        return re.compile(text, re.DOTALL)
    except re.error:
        raise ScenarioError("cannot read the step %r" % line) from None


def parse_steps(text):
    steps = []
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        what, _, argument = rest.partition(" ")
        if word == "key" and (rest in NAMED_KEYS or len(rest) == 1):
            steps.append(Step("key", rest, line))
        elif word == "line":
            steps.append(Step("line", rest, line))
        elif word == "flags" and rest:
            steps.append(Step("flags", _number(rest, line, lambda t: int(t, 16)), line))
        elif word == "sendkey" and rest and " " not in rest:
            steps.append(Step("sendkey", rest, line))
        elif word == "floppy" and rest in ("out", "in"):
            steps.append(Step("floppy " + rest, None, line))
        elif word in ("wait", "keep") and rest:
            steps.append(Step(word, _number(rest, line), line))
        elif word == "expect" and what in ("text", "prompt") and argument:
            steps.append(Step("expect " + what, argument, line))
        elif word == "expect" and what == "screen" and argument:
            steps.append(Step("expect screen", _number(argument, line, int), line))
        elif word == "cut" and what == "when":
            path, _, rest_of_cut = argument.partition(" ")
            verb, _, pattern = rest_of_cut.partition(" ")
            if not re.fullmatch(r"[A-Z]:\\\S+", path) or verb != "matches" or not pattern:
                raise ScenarioError("cannot read the step %r" % line)
            steps.append(Step("cut", (path, _pattern(pattern, line)), line))
        elif word == "expect" and what == "row":
            row, _, rest_of_row = argument.partition(" ")
            attribute, _, pattern = rest_of_row.partition(" ")
            try:
                value = (int(row), int(attribute, 16), _pattern(pattern, line))
            except ValueError:
                raise ScenarioError("cannot read the step %r" % line) from None
            steps.append(Step("expect row", value, line))
        else:
            raise ScenarioError("cannot read the step %r" % line)
    return steps


def _yes_or_no(section, key, where):
    value = section.pop(key, "no")
    if value not in ("yes", "no"):
        raise ScenarioError("%s: %s must be yes or no" % (where, key))
    return value == "yes"


def load(scenario):
    """The FreeDOS options of a loaded scenario, checked against what the PC can do."""
    section = dict(scenario.sections.get("freedos", {}))
    where = scenario.name
    options = FreeDosOptions()
    options.readonly = _yes_or_no(section, "readonly", where)
    options.gdb = _yes_or_no(section, "gdb", where)
    if options.gdb and not scenario.end.startswith("restart"):
        raise ScenarioError("%s: gdb watches a restart; the scenario must end in one" % where)
    options.shared = section.pop("shared", "").split()
    if any(not re.fullmatch(r"[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?", n) for n in options.shared):
        raise ScenarioError("%s: shared names files by upper-case 8.3 names" % where)
    for key, what in (("free", "bytes"), ("root_free", "entries")):
        if key in section:
            value = section.pop(key)
            if not value.isdigit():
                raise ScenarioError("%s: %s must be a number of %s" % (where, key, what))
            setattr(options, key, int(value))
    options.never = [t.strip() for t in section.pop("never", "").split("|") if t.strip()]
    options.prompt = section.pop("prompt", None)
    options.start = section.pop("start", options.start)
    options.before = parse_steps(section.pop("before", ""))
    options.at = section.pop("at", options.at)
    if not options.start and (options.before or scenario.environment or scenario.sysswap):
        raise ScenarioError("%s: started by AUTOEXEC.BAT, nothing is typed before it: no "
                            "before steps, environment or sysswap" % where)
    if "steps" in section:
        options.steps = parse_steps(section.pop("steps"))
    options.after = parse_steps(section.pop("after", ""))
    if section:
        raise ScenarioError("%s: unknown [freedos] keys %s" % (where, ", ".join(sorted(section))))
    if (options.steps is None) == (scenario.events is None):
        raise ScenarioError("%s: give either a script or [freedos] steps" % where)
    if scenario.events and any(e.kind in ("buttons", "motion") for e in scenario.events):
        raise ScenarioError("%s: the FreeDOS PC has no mouse driver" % where)
    if scenario.end == "exit 0" and not options.prompt:
        raise ScenarioError("%s: an exit needs the prompt that follows it" % where)
    letters = scenario.drive_letters()
    if "A" not in letters or not set(letters) <= set(DRIVES):
        raise ScenarioError("%s: the fixture holds drive A: and at most C: besides" % where)
    steps = options.before + (options.steps or []) + options.after
    screens = [s.value for s in steps if s.kind == "expect screen"]
    if screens and scenario.events is None:
        raise ScenarioError("%s: expect screen needs a script run by the headless runner" % where)
    return options
