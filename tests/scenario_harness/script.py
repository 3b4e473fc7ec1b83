"""The headless runner's input script, and how it is replayed against a transcript.

The headless runner applies a script's events each time the program waits for input, up to
and including the next key, line or wait. Each such group is one step in an emulator too:
the harness waits until the emulator shows the screen that the headless runner printed at the
start of the group, then does the group's events. How an event is typed is each harness's own.
"""
from dataclasses import dataclass

INPUT_KINDS = ("key", "line", "wait")

NAMED_KEYS = ("UP", "DOWN", "KPUP", "KPDOWN", "LEFT", "RIGHT", "HOME", "END", "PGUP", "PGDN",
              "ENTER", "ESC", "TAB", "BACKSPACE") + tuple("F%d" % n for n in range(1, 11))

# The lock bits of the keyboard state byte that a `flags` event may change, by key.
LOCK_BITS = {0x20: "Num Lock", 0x40: "Caps Lock"}
# The program writes 00h to the keyboard state byte at every drawing of the menu: the locks
# are off again from then on.
FLAGS_CLEARED = ("poke", "0000:0417 00")


class ScriptError(Exception):
    pass


@dataclass(frozen=True)
class Event:
    kind: str       # key, line, flags, buttons, motion, wait, screen
    value: object   # key name, typed text, number, or None
    text: str       # the script line as written

    @property
    def is_input(self):
        return self.kind in INPUT_KINDS


def _number(text, base, line):
    try:
        return int(text, base)
    except ValueError:
        raise ScriptError("cannot read %r" % line) from None


def parse(text):
    events = []
    for raw in text.splitlines():
        line = raw.lstrip(" \t")
        if not line or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        args = rest.split()
        if word == "key" and rest == " ":
            events.append(Event("key", " ", line))  # the blank key
        elif word == "key" and len(args) == 1 and (args[0] in NAMED_KEYS or len(args[0]) == 1):
            events.append(Event("key", args[0], line))
        elif word == "line":
            events.append(Event("line", rest, line))
        elif word == "flags" and len(args) == 1:
            events.append(Event("flags", _number(args[0], 16, line), line))
        elif word == "mouse" and len(args) == 2 and args[0] in ("buttons", "motion"):
            events.append(Event(args[0], _number(args[1], 10, line), line))
        elif word == "wait" and len(args) == 1:
            events.append(Event("wait", _number(args[0], 10, line), line))
        elif word == "screen" and not rest:
            events.append(Event("screen", None, line))
        else:
            raise ScriptError("cannot read %r" % line)
    return events


def groups(events):
    """The script cut where the program waits for input: each group is the events that
    follow one wait, up to and including the next input event."""
    out, current = [], []
    for event in events:
        current.append(event)
        if event.is_input:
            out.append(current)
            current = []
    if current:
        out.append(current)
    for group in out:
        for i, event in enumerate(group):
            if event.kind == "screen" and any(e.kind != "screen" for e in group[:i]):
                raise ScriptError(
                    "%r after %r shows the screen before the program has read the change; "
                    "put a wait 0 before it" % (event.text, group[i - 1].text))
    return out


def synchronised_text(events):
    """The script with a `screen` at the start of every group, so that the transcript has
    the screen of every moment the program waits for input."""
    lines = []
    for group in groups(events):
        if group[0].kind != "screen":
            lines.append("screen")
        lines += [e.text for e in group]
    return "\n".join(lines) + "\n"


@dataclass(frozen=True)
class Step:
    number: int           # 1-based, as the screen it waits for
    screen: object        # the screen the headless run showed when the program waited
    locks_cleared: bool   # the program switched the lock keys off before that screen
    events: list


def replay(events, record):
    """The steps of a script against the transcript of its headless run (synchronised_text),
    up to where the headless run ended."""
    for number, group in enumerate(groups(events), 1):
        if number > len(record.screens):
            return  # the headless run ended before this input
        yield Step(number, record.screens[number - 1],
                   FLAGS_CLEARED in record.before_screen[number - 1], group)


def lock_changes(old_flags, new_flags):
    """The lock bits to toggle (press the lock key of) to go from one keyboard state byte to
    another, lowest first."""
    if new_flags & ~sum(LOCK_BITS):
        raise ScriptError("flags %02X: only Num Lock (20) and Caps Lock (40) can be set" % new_flags)
    return [bit for bit in sorted(LOCK_BITS) if (old_flags ^ new_flags) & bit]


# The shifted characters of a US keyboard, each with the unshifted character of its key.
US_SHIFTED = {"!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8",
              "(": "9", ")": "0", "_": "-", "+": "=", "{": "[", "}": "]", ":": ";", '"': "'",
              "~": "`", "|": "\\", "<": ",", ">": ".", "?": "/"}


def key_for_character(char, names, shift):
    """The key that types `char` on a US keyboard, as one suite names keys: digits and
    lower-case letters by themselves, the other unshifted characters by `names`, and a shifted
    character as `shift` + its key."""
    shifted = char in US_SHIFTED or (char.isascii() and char.isupper())
    base = US_SHIFTED.get(char, char.lower())
    if base.isascii() and (base.isdigit() or base.islower()):
        key = base
    elif base in names:
        key = names[base]
    else:
        raise ScriptError("no key types %r" % char)
    return shift + key if shifted else key
