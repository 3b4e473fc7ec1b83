"""Code page 437 screen characters as the Unicode text that the headless transcript shows."""

# 01h-1Fh and 7Fh are shown by their screen glyphs; 00h and FFh are blank like 20h.
_GLYPHS_01_1F = ("\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640"
                 "\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191"
                 "\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")


def _table():
    table = [" "] + list(_GLYPHS_01_1F)
    table += [bytes([b]).decode("cp437") for b in range(0x20, 0x7F)]
    table.append("\u2302")
    table += [bytes([b]).decode("cp437") for b in range(0x80, 0xFF)]
    table.append(" ")
    return table


TO_UNICODE = _table()
_FROM_UNICODE = {}
for _byte in range(255, -1, -1):  # lowest byte wins: a blank reads back as 20h
    _FROM_UNICODE[TO_UNICODE[_byte]] = _byte
_FROM_UNICODE[" "] = 0x20


def to_byte(char):
    """The code page 437 byte of one character of a transcript row."""
    try:
        return _FROM_UNICODE[char]
    except KeyError:
        raise ValueError("character %r is not in code page 437" % char) from None
