"""Cell-for-cell comparison of an expected screen (from the headless transcript) with the
screen an emulator showed, and how differences are reported. An emulator whose screen memory
can be read exactly is compared with `differences`; DOSBox, read from screenshots, has its
own reading of each cell and reports in the same terms."""
from dataclasses import dataclass

from . import cp437
from .screen import COLUMNS, ROWS


@dataclass(frozen=True)
class CellDifference:
    row: int
    column: int
    expected_char: int
    expected_attr: int
    seen: str
    text_differs: bool
    attribute_differs: bool

    def __str__(self):
        what = " and ".join(part for part, differs in (("text", self.text_differs),
                                                      ("attribute", self.attribute_differs))
                            if differs) or "a second cursor-like mark"
        return "row %2d column %2d: expected %r attribute %02X, seen %s (%s differs)" % (
            self.row, self.column, cp437.TO_UNICODE[self.expected_char], self.expected_attr,
            self.seen, what)


def differences(expected, seen, rows=range(1, ROWS + 1)):
    """The cells of the given rows in which screen `seen` differs from `expected`."""
    out = []
    for row in rows:
        for column in range(1, COLUMNS + 1):
            want = expected.char(row, column), expected.attr(row, column)
            got = seen.char(row, column), seen.attr(row, column)
            if want != got:
                out.append(CellDifference(
                    row, column, want[0], want[1],
                    "%r attribute %02X" % (cp437.TO_UNICODE[got[0]], got[1]),
                    text_differs=want[0] != got[0], attribute_differs=want[1] != got[1]))
    return out


def format_differences(differences, limit=30):
    lines = [str(d) for d in differences[:limit]]
    if len(differences) > limit:
        lines.append("... and %d more cells" % (len(differences) - limit))
    return "\n".join(lines)
