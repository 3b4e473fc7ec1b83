"""The script's keys and typed text as QEMU key names (US layout), pressed through the PC's
keyboard controller: the BIOS sees the scan codes a real keyboard sends, so the cursor-block
keys (E0h prefix) differ from the keypad's."""
from scenario_harness.script import key_for_character, lock_changes

_NAMED_KEYS = {
    "UP": "up", "DOWN": "down", "KPUP": "kp_8", "KPDOWN": "kp_2",
    "LEFT": "left", "RIGHT": "right", "HOME": "home", "END": "end",
    "PGUP": "pgup", "PGDN": "pgdn", "ENTER": "ret", "ESC": "esc",
    "TAB": "tab", "BACKSPACE": "backspace",
}
_NAMED_KEYS.update(("F%d" % n, "f%d" % n) for n in range(1, 11))

_UNSHIFTED = {" ": "spc", "-": "minus", "=": "equal", "[": "bracket_left",
              "]": "bracket_right", ";": "semicolon", "'": "apostrophe", "`": "grave_accent",
              "\\": "backslash", ",": "comma", ".": "dot", "/": "slash"}
_LOCK_KEYS = {0x20: "num_lock", 0x40: "caps_lock"}


def for_key(name):
    """The QEMU key of a script key name (UP, KPDOWN, F3, ...) or one typed character."""
    return _NAMED_KEYS.get(name) or for_character(name)


def for_character(char):
    return key_for_character(char, _UNSHIFTED, "shift-")


def for_line(text):
    """The keys that type a line and Enter."""
    return [for_character(c) for c in text] + ["ret"]


def for_locks(old_flags, new_flags):
    """The lock keys to press to go from one keyboard state byte to another."""
    return [_LOCK_KEYS[bit] for bit in lock_changes(old_flags, new_flags)]
