"""Reading the transcript that sysswap-headless prints."""
from dataclasses import dataclass, field

from .screen import ROWS, Screen

_ENDINGS = ("exit ", "restart ", "end of script")


class TranscriptError(Exception):
    pass


@dataclass
class Transcript:
    # (kind, value): command, beep, poke, cmos, reset (controller, jump FFFF:0000), diskreset,
    # output (batch use's line)
    events: list = field(default_factory=list)
    screens: list = field(default_factory=list)  # the screens the script asked for, in order
    # before_screen[k]: the events between screen k - 1 (or the start) and screen k
    before_screen: list = field(default_factory=list)
    final_screen: Screen = None
    end: str = None  # "exit 0", "restart cold", "restart warm" or "end of script"


def _row(line, number):
    if len(line) < 2 or line[0] != "|" or line[-1] != "|":
        raise TranscriptError("line %d: expected a screen row between | marks" % number)
    return line[1:-1]


def _event(line):
    for kind in ("command", "poke", "cmos", "reset", "output"):
        if line.startswith(kind + " "):
            return kind, line[len(kind) + 1:]
    if line in ("beep", "diskreset"):
        return line, None
    return None


def parse(text):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    transcript = Transcript()
    screens = []
    pending = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if line == "screen":
            block = [_row(lines[j], j + 1) for j in range(i + 1, min(i + 1 + 2 * ROWS, len(lines)))]
            if len(block) != 2 * ROWS:
                raise TranscriptError("line %d: a screen block is cut short" % (i + 1))
            screens.append(Screen.from_rows(block[:ROWS], block[ROWS:]))
            transcript.before_screen.append(pending)
            pending = []
            i += 1 + 2 * ROWS
            continue
        if line.startswith(_ENDINGS):
            if i != len(lines) - 1:
                raise TranscriptError("line %d: the run's end is not the last line" % (i + 1))
            transcript.end = line
        else:
            event = _event(line)
            if event is None:
                raise TranscriptError("line %d: cannot read %r" % (i + 1, line))
            transcript.events.append(event)
            pending.append(event)
        i += 1
    if transcript.end is None or not screens:
        raise TranscriptError("the transcript has no final screen and end line")
    transcript.screens = screens[:-1]
    transcript.before_screen = transcript.before_screen[:-1]
    transcript.final_screen = screens[-1]
    return transcript
