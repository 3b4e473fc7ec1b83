"""The headless runner's input script, and how each of its events is done in DOSBox.

The headless runner applies a script's events each time the program waits for input, up to
and including the next key, line or wait. Each such group is one step here too: the
harness waits until DOSBox shows the screen that the headless runner printed at the start
of the group, then does the group's events.
"""
from dataclasses import dataclass

INPUT_KINDS = ("key", "line", "wait")

_NAMED_KEYS = {
    "UP": "Up", "DOWN": "Down", "KPUP": "KP_Up", "KPDOWN": "KP_Down",
    "LEFT": "Left", "RIGHT": "Right", "HOME": "Home", "END": "End",
    "PGUP": "Prior", "PGDN": "Next", "ENTER": "Return", "ESC": "Escape",
    "TAB": "Tab", "BACKSPACE": "BackSpace",
}
_NAMED_KEYS.update(("F%d" % n, "F%d" % n) for n in range(1, 11))

_UNSHIFTED = {" ": "space", "-": "minus", "=": "equal", "[": "bracketleft",
              "]": "bracketright", ";": "semicolon", "'": "apostrophe", "`": "grave",
              "\\": "backslash", ",": "comma", ".": "period", "/": "slash"}
# Shifted characters of a US keyboard and the key they share; X events sent to a window
# lose the shift state, so the shift goes with each key.
_SHIFTED = {"!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8",
            "(": "9", ")": "0", "_": "minus", "+": "equal", "{": "bracketleft",
            "}": "bracketright", ":": "semicolon", '"': "apostrophe", "~": "grave",
            "|": "backslash", "<": "comma", ">": "period", "?": "slash"}

# X pointer buttons for the mouse driver's button word (bit 0 left, 1 right, 2 middle)
_X_BUTTONS = ((1, 1), (2, 3), (4, 2))
LOCK_KEYS = {0x20: "Num_Lock", 0x40: "Caps_Lock"}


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
        elif word == "key" and len(args) == 1 and (args[0] in _NAMED_KEYS or len(args[0]) == 1):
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


def keysyms_for_key(name):
    if name in _NAMED_KEYS:
        return [_NAMED_KEYS[name]]
    return [keysym_for_character(name)]


def keysym_for_character(char):
    if char.isascii() and (char.isdigit() or char.islower()):
        return char
    if char.isascii() and char.isupper():
        return "shift+" + char.lower()
    if char in _UNSHIFTED:
        return _UNSHIFTED[char]
    if char in _SHIFTED:
        return "shift+" + _SHIFTED[char]
    raise ScriptError("no key types %r" % char)


def keysyms_for_line(text):
    return [keysym_for_character(c) for c in text] + ["Return"]


def lock_keysyms(old_flags, new_flags):
    """The lock keys to press to go from one keyboard state byte to another."""
    if new_flags & ~0x60:
        raise ScriptError("flags %02X: only Num Lock (20) and Caps Lock (40) can be set" % new_flags)
    return [key for bit, key in sorted(LOCK_KEYS.items()) if (old_flags ^ new_flags) & bit]


def x_buttons(word):
    return [x for bit, x in _X_BUTTONS if word & bit]
