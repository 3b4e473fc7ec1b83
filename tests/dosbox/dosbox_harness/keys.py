"""How the script's keys, typed text, lock changes and mouse buttons are done in DOSBox's X
window with xdotool."""
from scenario_harness.script import key_for_character, lock_changes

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

# X pointer buttons for the mouse driver's button word (bit 0 left, 1 right, 2 middle)
_X_BUTTONS = ((1, 1), (2, 3), (4, 2))
_LOCK_KEYS = {0x20: "Num_Lock", 0x40: "Caps_Lock"}


def keysyms_for_key(name):
    if name in _NAMED_KEYS:
        return [_NAMED_KEYS[name]]
    return [keysym_for_character(name)]


# X events sent to a window lose the shift state, so the shift goes with each key.
def keysym_for_character(char):
    return key_for_character(char, _UNSHIFTED, "shift+")


def keysyms_for_line(text):
    return [keysym_for_character(c) for c in text] + ["Return"]


def lock_keysyms(old_flags, new_flags):
    """The lock keys to press to go from one keyboard state byte to another."""
    return [_LOCK_KEYS[bit] for bit in lock_changes(old_flags, new_flags)]


def x_buttons(word):
    return [x for bit, x in _X_BUTTONS if word & bit]
