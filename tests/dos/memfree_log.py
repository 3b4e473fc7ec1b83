#!/usr/bin/env python3
"""The log of MEMFREE.COM (the file MEMFREE_LOG names): the largest free block the probe saw
each time it ran, and, from a switch of SysSWAP with the probe named by COMSPEC, the ones it saw
in the interpreter's place while the Stacker report, the first COPY (a backup) and the last
COPY (the install) ran. Run on a log, it prints them with what SysSWAP kept meanwhile (the
first figure, at the prompt, less each): tools/bench_dos.sh does so for DOSBox.
usage: memfree_log.py LOG"""
import re
import sys

WHILE = ("the Stacker report runs", "the first COPY runs (backup)",
         "the last COPY runs (install)")
LINE = re.compile(r"Largest free block: (\d+) bytes(?: as the interpreter of (.*))?")


def read_runs(path):
    """The probe's runs as (figure, line) in the order they came: the line is the one the probe
    was started to run as the interpreter, None when it was started as a program."""
    try:
        with open(path, "rb") as f:
            lines = f.read().decode("ascii").splitlines()
    except FileNotFoundError:
        return []
    matches = [LINE.fullmatch(text) for text in lines]
    return [(int(m.group(1)), m.group(2)) for m in matches if m]


def under_sysswap(runs):
    """The free blocks in the interpreter's place while each of WHILE ran; None when the log
    lacks one. The Stacker report's interpreter run is the one that a program run (the probe as
    the Stacker utility) follows."""
    reports = [free for (free, line), (_, after) in zip(runs, runs[1:])
               if line is not None and after is None]
    copies = [free for free, line in runs if line and line.upper().startswith("/C COPY ")]
    if len(reports) != 1 or not copies:
        return None
    return reports[0], copies[0], copies[-1]


def print_figures(prompt, under):
    """The figures of under_sysswap, and PROMPT less each: what SysSWAP kept meanwhile; the
    first lines go on from "  largest free block for a program"."""
    print("    started by SysSWAP in the place of its COMMAND.COM, while")
    for label, free in zip(WHILE, under):
        print("      %-31s %d bytes" % (label + ":", free))
    print("  kept by SysSWAP (the block at the prompt less that one), while")
    for label, free in zip(WHILE, under):
        print("      %-31s %d bytes" % (label + ":", prompt - free))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[-1])
    runs = read_runs(sys.argv[1])
    under = under_sysswap(runs)
    if not runs or runs[0][1] is not None or under is None:
        print("  not measured, the probe's log does not hold every run: %r" % (runs,))
        return 1
    print("  largest free block for a program")
    print("    started at the prompt:            %d bytes" % runs[0][0])
    print_figures(runs[0][0], under)
    return 0


if __name__ == "__main__":
    sys.exit(main())
