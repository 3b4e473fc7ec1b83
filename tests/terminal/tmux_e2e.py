#!/usr/bin/env python3
"""End-to-end tests of `sysswap` in a real terminal: tmux at 80x25 runs it on a fresh copy of the
demo drive; keys and mouse reports are typed with send-keys, the screen is read with capture-pane
(text and colours), and the files on the mapped drive are checked after a switch.

Usage: tmux_e2e.py --sysswap BIN --demo DRIVE_DIR CASE   (exit 77: tmux is missing, skipped)
"""
import argparse
import os
import random
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from power_cut_soak import make_drive, pair  # noqa: E402

SKIP = 77
KILL_STOPPED_JOB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kill_stopped_job.py")

# Colours as the BIOS numbers them (blue 1, red 4), from the ANSI numbers tmux reports.
ANSI_TO_BIOS = [0, 4, 2, 6, 1, 5, 3, 7]
BLACK, BLUE, CYAN, RED, GREY, YELLOW, WHITE = 0, 1, 3, 4, 7, 14, 15

TOP = "╔" + "═" * 47 + "╗"
SIDE = "║" + " " * 47 + "║"
BOTTOM = "╚" + "═" * 47 + "╝"
ABORT = "<<<<<< PRESS THE ESCAPE KEY TO ABORT >>>>>>"
HELP = "Use Arrows or Mouse to Browse, ENTER or Left Mouse Button to Select "


class Cell:
    __slots__ = ("char", "fg", "bg", "blink")

    def __init__(self, char, fg, bg, blink):
        self.char, self.fg, self.bg, self.blink = char, fg, bg, blink


class Screen:
    """A capture-pane -e picture: rows of cells with BIOS colours (None: the terminal default).
    Cells of the terminal's line drawing (between SO and SI) are shown as the lines they draw."""

    SGR = re.compile(r"\x1b\[([0-9;:]*)m")
    LINES = dict(zip("lqkxmjtuvwn", "┌─┐│└┘├┤┴┬┼"))

    def __init__(self, captured, columns, height):
        self.rows = []
        fg = bg = None
        blink = False
        for line in captured.split("\n"):
            cells = []
            pos = 0
            lines = False
            while pos < len(line):
                m = self.SGR.match(line, pos)
                if m:
                    fg, bg, blink = self._sgr(m.group(1), fg, bg, blink)
                    pos = m.end()
                    continue
                if line[pos] in "\x0e\x0f":
                    lines = line[pos] == "\x0e"
                    pos += 1
                    continue
                char = self.LINES.get(line[pos], line[pos]) if lines else line[pos]
                cells.append(Cell(char, fg, bg, blink))
                pos += 1
            while len(cells) < columns:  # trailing blanks are cut by capture-pane
                cells.append(Cell(" ", fg, bg, blink))
            self.rows.append(cells)
        while len(self.rows) < height:
            self.rows.append([Cell(" ", fg, bg, blink) for _ in range(columns)])

    @staticmethod
    def _sgr(params, fg, bg, blink):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                fg = bg = None
                blink = False
            elif c == 5:
                blink = True
            elif c == 25:
                blink = False
            elif 30 <= c <= 37:
                fg = ANSI_TO_BIOS[c - 30]
            elif 90 <= c <= 97:
                fg = 8 + ANSI_TO_BIOS[c - 90]
            elif c == 39:
                fg = None
            elif 40 <= c <= 47:
                bg = ANSI_TO_BIOS[c - 40]
            elif c == 49:
                bg = None
            elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                n = codes[i + 2]
                colour = ANSI_TO_BIOS[n] if n < 8 else 8 + ANSI_TO_BIOS[n - 8] if n < 16 else None
                if c == 38:
                    fg = colour
                else:
                    bg = colour
                i += 2
            i += 1
        return fg, bg, blink

    def text(self, row, column=1, length=None):
        cells = self.rows[row - 1][column - 1:]
        if length is not None:
            cells = cells[:length]
        return "".join(c.char for c in cells)

    def all_text(self):
        return "\n".join(self.text(r) for r in range(1, len(self.rows) + 1))


def is_menu(s):
    return s.text(24, 61, 4) == "[F3]" and s.text(2, 33, 14) == "SysSWAP! V.2.1"


class Failure(Exception):
    pass


class Session:
    """sysswap in its own tmux server (own socket), under a wrapper shell that records the
    terminal settings before and after, and the exit status. With `job_control` the shell runs
    sysswap as a job of its own, records the same when the job stops, and continues it (fg) once
    the file `go` is there; with `kill_job` kill_stopped_job.py does that job control instead,
    and ends the stopped job as `kill %1` does (SIGTERM, then SIGCONT)."""

    def __init__(self, sysswap, demo, env=None, columns=80, rows=25, tmux_options="",
                 job_control=False, kill_job=False, arguments=(), without=()):
        self.sysswap = sysswap
        self.dir = tempfile.mkdtemp(prefix="sysswap-e2e-")
        self.drive = os.path.join(self.dir, "drive")
        shutil.copytree(demo, self.drive)
        # Files of the drive that the case needs gone before sysswap starts and reads it.
        for name in without:
            os.remove(os.path.join(self.drive, name))
        self.socket = os.path.join(self.dir, "tmux.sock")
        self.conf = os.path.join(self.dir, "tmux.conf")
        with open(self.conf, "w") as f:
            f.write("set -g default-terminal tmux-256color\nset -g status off\n" + tmux_options)
        variables = {"SYSSWAP_DRIVE_C": self.drive, "SYSSWAP": "C:\\BOOT", "TERM": "tmux-256color",
                     "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        variables.update(env or {})
        d = shlex.quote(self.dir)
        script = ["#!/bin/sh"]
        script += ["export %s=%s" % (k, shlex.quote(v)) for k, v in variables.items()]
        if job_control:
            script.append("set -m")
        script += [
            "stty -g > %s/stty.before" % d,
            "echo $$ > %s/shell.pid" % d,
            " ".join(shlex.quote(w) for w in [sys.executable, KILL_STOPPED_JOB, self.dir, sysswap])
            if kill_job else " ".join(shlex.quote(w) for w in [sysswap] + list(arguments)),
        ]
        if job_control:
            script += [
                "echo $? > %s/stopped" % d,
                "stty -g > %s/stty.stopped" % d,
            ]
            script += [
                "while [ ! -e %s/go ]; do sleep 0.05; done" % d,
                "fg",
            ]
        script += [
            "echo $? > %s/status" % d,
            "stty -g > %s/stty.after" % d,
            "echo 'wrapper: sysswap has ended'",
            "exec sleep 600",
        ]
        self.runner = os.path.join(self.dir, "run.sh")
        with open(self.runner, "w") as f:
            f.write("\n".join(script) + "\n")
        os.chmod(self.runner, 0o755)
        self.tmux("new-session", "-d", "-x", str(columns), "-y", str(rows), "-s", "e2e", self.runner)

    def tmux(self, *args):
        done = subprocess.run(["tmux", "-S", self.socket, "-f", self.conf] + list(args),
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise Failure("tmux %s: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    def close(self):
        try:
            self.tmux("kill-server")
        except Failure:
            pass
        shutil.rmtree(self.dir, ignore_errors=True)

    def pane(self, name):
        return self.tmux("display-message", "-p", "-t", "e2e", "#{%s}" % name).strip()

    def screen(self):
        width, height = int(self.pane("pane_width")), int(self.pane("pane_height"))
        captured = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "e2e")
        return Screen(captured[:-1] if captured.endswith("\n") else captured, width, height)

    def keys(self, *names, pause=0.15):
        for name in names:
            self.tmux("send-keys", "-t", "e2e", name)
            time.sleep(pause)

    def literal(self, text, pause=0.15):
        self.tmux("send-keys", "-t", "e2e", "-l", text)
        time.sleep(pause)

    def wait_for(self, what, predicate, timeout=8.0):
        end = time.time() + timeout
        while True:
            s = self.screen()
            if predicate(s):
                return s
            if time.time() > end:
                raise Failure("timed out waiting for %s; the screen shows:\n%s" % (what, s.all_text()))
            time.sleep(0.05)

    def wait_for_menu(self):
        return self.wait_for("the menu", is_menu)

    def wait_for_file(self, name, what, timeout=10.0):
        end = time.time() + timeout
        path = os.path.join(self.dir, name)
        while not os.path.exists(path):
            if time.time() > end:
                raise Failure("sysswap did not %s; the screen shows:\n%s" % (what, self.screen().all_text()))
            time.sleep(0.05)
        time.sleep(0.1)

    def wait_for_end(self, timeout=10.0):
        self.wait_for_file("stty.after", "end", timeout)
        return int(self.file("status"))

    def file(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read().strip()

    def drive_file(self, dos_path):
        with open(os.path.join(self.drive, dos_path.replace("\\", "/")), "rb") as f:
            return f.read()

    def sysswap_pid(self):
        shell = self.file("shell.pid")
        with open("/proc/%s/task/%s/children" % (shell, shell)) as f:
            return int(f.read().split()[0])


# ---- checks ----------------------------------------------------------------------------------

def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_text(s, row, column, text):
    got = s.text(row, column, len(text))
    expect(got == text, "row %d column %d: expected %r, got %r" % (row, column, text, got))


def expect_colours(s, row, first, last, fg, bg, blink=False):
    for column in range(first, last + 1):
        c = s.rows[row - 1][column - 1]
        expect((c.fg, c.bg, c.blink) == (fg, bg, blink),
               "row %d column %d (%r): expected colours %s on %s%s, got %s on %s%s"
               % (row, column, c.char, fg, bg, " blinking" if blink else "",
                  c.fg, c.bg, " blinking" if c.blink else ""))


def demo_menu(demo):
    """The entries of the demo's SYSSWAP.CFG: (file base, title, note)."""
    with open(os.path.join(demo, "BOOT", "SYSSWAP.CFG"), "rb") as f:
        lines = f.read().decode("cp437").split("\r\n")
    return [tuple(lines[i:i + 3]) for i in range(0, len(lines) - 2, 3)]


def expect_list(s, entries, first, highlighted, as_drawn=False):
    """The eight box rows show entries first..first+7, `highlighted` in yellow on blue: as wide
    as its title when the menu was just drawn (`as_drawn`), 32 columns after a move."""
    for row in range(8, 16):
        n = first + row - 8
        number = " %d . " % n
        start = 24 - len(number) + 1
        expect_text(s, row, start, number)
        expect_colours(s, row, start, 24, BLUE, CYAN)
        title = entries[n - 1][1][:32]
        width = len(title) if as_drawn or n != highlighted else 32
        expect_text(s, row, 25, title.ljust(width))
        expect_colours(s, row, 25, 24 + width, YELLOW if n == highlighted else BLUE,
                       BLUE if n == highlighted else CYAN)
        if as_drawn:  # the rest of the box is as the box was drawn
            expect_colours(s, row, 25 + width, 63, BLACK, CYAN)


def expect_note(s, note):
    expect_text(s, 19, 1, "CONFIGURATION NOTE:")
    expect_colours(s, 19, 1, 19, GREY, BLUE)
    expect_text(s, 20, 1, note.ljust(80))
    expect_colours(s, 20, 1, 80, BLUE, GREY)


def expect_terminal_restored(session):
    s = session.screen()
    expect(session.pane("alternate_on") == "0", "the alternate screen is still in use")
    expect(session.pane("cursor_flag") == "1", "the cursor is still hidden")
    expect(session.pane("mouse_any_flag") == "0" and session.pane("mouse_sgr_flag") == "0",
           "mouse reporting is still on")
    expect(session.pane("keypad_flag") == "0", "the keypad is still in application mode")
    expect(session.pane("wrap_flag") == "1", "auto-wrap is still off")
    expect(session.file("stty.before") == session.file("stty.after"),
           "the terminal settings differ: %s / %s" % (session.file("stty.before"), session.file("stty.after")))
    line = [r for r in range(1, len(s.rows) + 1) if "wrapper: sysswap has ended" in s.text(r)]
    expect(line, "the wrapper's line is not on the screen:\n" + s.all_text())
    expect_colours(s, line[0], 1, 9, None, None)  # plain attributes again
    return s


# ---- cases -----------------------------------------------------------------------------------

def case_startup(session, entries):
    """The menu after start-up: every element at its place and in its colours."""
    s = session.wait_for_menu()
    expect(session.pane("alternate_on") == "1", "not on the alternate screen")
    for row in (1, 3, 4, 5, 6, 18, 21):
        expect_text(s, row, 1, " " * 80)
        expect_colours(s, row, 1, 80, GREY, BLUE)
    expect_text(s, 2, 33, "SysSWAP! V.2.1")
    expect_colours(s, 2, 33, 46, YELLOW, BLUE)
    expect_colours(s, 2, 1, 32, GREY, BLUE)
    expect_text(s, 7, 16, TOP)
    expect_colours(s, 7, 16, 64, BLACK, CYAN)
    for row in range(8, 16):
        expect_text(s, row, 16, "║")
        expect_text(s, row, 64, "║")
        expect_colours(s, row, 16, 16, BLACK, CYAN)
        expect_colours(s, row, 64, 64, BLACK, CYAN)
        expect_text(s, row, 65, "  ")
        expect_colours(s, row, 65, 66, GREY, BLACK)  # shadow
    expect_text(s, 16, 16, BOTTOM)
    expect_colours(s, 16, 16, 64, BLACK, CYAN)
    expect_colours(s, 16, 65, 66, GREY, BLACK)
    expect_colours(s, 17, 18, 66, GREY, BLACK)
    expect_colours(s, 17, 1, 17, GREY, BLUE)
    expect_colours(s, 8, 17, 19, BLACK, CYAN)
    expect_list(s, entries, 1, highlighted=1, as_drawn=True)
    expect_note(s, entries[0][2])
    expect_text(s, 22, 19, ABORT)
    expect_colours(s, 22, 19, 61, GREY, BLUE, blink=True)
    expect_text(s, 23, 7, HELP)
    expect_colours(s, 23, 7, 74, WHITE, BLUE)
    expect_text(s, 24, 1, " [F1] Cold Boot            [F2] Copy Files, Reboot          [F3] Change Setup   ")
    expect_colours(s, 24, 2, 5, BLACK, GREY)
    expect_colours(s, 24, 6, 15, BLUE, GREY)
    expect_colours(s, 24, 28, 31, BLACK, GREY)
    expect_colours(s, 24, 32, 53, BLUE, GREY)
    expect_colours(s, 24, 61, 64, BLACK, GREY)
    expect_colours(s, 24, 66, 77, BLUE, GREY)


def case_moves(session, entries):
    """Cursor keys and keypad keys move the highlight; past entry 8 the list scrolls."""
    session.wait_for_menu()
    session.keys("Down", "Down")
    s = session.wait_for("entry 3", lambda s: s.text(20, 1, 20) == entries[2][2][:20])
    expect_list(s, entries, 1, highlighted=3)
    expect_note(s, entries[2][2])
    session.keys("Up")
    s = session.wait_for("entry 2", lambda s: s.text(20, 1, 20) == entries[1][2][:20])
    expect_list(s, entries, 1, highlighted=2)
    session.keys("KP2", "KP2")  # the keypad's arrows are trapped as well
    s = session.wait_for("entry 4", lambda s: s.text(20, 1, 20) == entries[3][2][:20])
    expect_list(s, entries, 1, highlighted=4)
    session.keys("KP8")
    s = session.wait_for("entry 3", lambda s: s.text(20, 1, 20) == entries[2][2][:20])
    session.keys(*["Down"] * 7)
    last = len(entries)
    s = session.wait_for("entry %d" % last, lambda s: s.text(20, 1, 20) == entries[last - 1][2][:20])
    expect_list(s, entries, last - 7, highlighted=last)
    expect_note(s, entries[last - 1][2])
    session.keys("Down")  # the last entry stays
    time.sleep(0.3)
    expect_list(session.screen(), entries, last - 7, highlighted=last)
    session.keys("Up")
    session.wait_for("entry %d" % (last - 1), lambda s: s.text(20, 1, 20) == entries[last - 2][2][:20])


def case_legend(session, entries):
    """F1 and F2 (also with Shift) flip the two legend slots."""
    session.wait_for_menu()
    session.keys("F1")
    s = session.wait_for("warm boot", lambda s: s.text(24, 6, 10) == " Warm Boot")
    expect_colours(s, 24, 6, 15, BLUE, GREY)
    session.keys("F2")
    s = session.wait_for("no reboot", lambda s: s.text(24, 32, 22) == " Copy Files, No Reboot")
    expect_colours(s, 24, 32, 53, BLUE, GREY)
    session.keys("S-F1")
    session.wait_for("cold boot", lambda s: s.text(24, 6, 10) == " Cold Boot")
    session.keys("C-F2")
    s = session.wait_for("reboot", lambda s: s.text(24, 32, 22) == " Copy Files, Reboot   ")
    expect_text(s, 24, 2, "[F1]")
    expect_text(s, 24, 28, "[F2]")
    expect_list(s, entries, 1, highlighted=1, as_drawn=True)  # nothing else changed


def ending_line(screen):
    """The line sysswap printed as it ended: its last before the wrapper's (and the shell's own
    report of a signal, such as "Terminated")."""
    rows = []
    wrapped = False  # the row before filled its last column: this one goes on with its line
    for r in range(1, len(screen.rows) + 1):
        text = screen.text(r)
        if wrapped:
            rows[-1] += text.rstrip()
        else:
            rows.append(text.rstrip())
        wrapped = text[-1:] not in ("", " ")
    wrapper = [i for i, row in enumerate(rows) if row == "wrapper: sysswap has ended"]
    expect(wrapper, "no wrapper line:\n" + screen.all_text())
    ours = [row for row in rows[:wrapper[0]] if row.startswith(("SysSWAP! ", "sysswap: "))]
    expect(ours, "no ending line:\n" + screen.all_text())
    return ours[-1]


def expect_ending(screen, prefix, files=None):
    """One line says how sysswap ended; `files`, where the start-up files' fate is known here."""
    line = ending_line(screen)
    expect(line.startswith(prefix), "the ending line is %r, not %r..." % (line, prefix))
    if files is not None:
        expect(line == prefix + files, "the ending line is %r, not %r" % (line, prefix + files))


NOT_CHANGED = "the start-up files were not changed."


def switched_to(session, entry, base_files):
    base = entry[0].split("\\")[-1]
    expect(session.drive_file("AUTOEXEC.BAT") == session.drive_file("BOOT/%s.BAT" % base),
           "AUTOEXEC.BAT is not %s.BAT" % base)
    expect(session.drive_file("CONFIG.SYS") == session.drive_file("BOOT/%s.SYS" % base),
           "CONFIG.SYS is not %s.SYS" % base)
    expect(session.drive_file("BOOT/AUTOEXEC.SWX") == base_files[0], "AUTOEXEC.SWX is not the old AUTOEXEC.BAT")
    expect(session.drive_file("BOOT/CONFIG.SWX") == base_files[1], "CONFIG.SWX is not the old CONFIG.SYS")


def case_switch(session, entries):
    """Down and Enter: the pair of entry 2 is copied into place, the PC asked for a restart."""
    before = (session.drive_file("AUTOEXEC.BAT"), session.drive_file("CONFIG.SYS"))
    session.wait_for_menu()
    session.keys("Down", "Enter")
    session.wait_for("the progress screen", lambda s: "SysSWAP!ing In Progress..." in s.text(13))
    status = session.wait_for_end()
    expect(status == 0, "exit status %d" % status)
    switched_to(session, entries[1], before)
    s = expect_terminal_restored(session)
    expect_ending(s, "SysSWAP! asked the PC for a cold restart; ",
                  "the new start-up files are in place.")


def case_switch_without_restart(session, entries):
    """F2, then Enter: the files are switched and the program returns without a restart."""
    before = (session.drive_file("AUTOEXEC.BAT"), session.drive_file("CONFIG.SYS"))
    session.wait_for_menu()
    session.keys("F2", "Down", "Down", "Enter")
    s = session.wait_for("the progress screen", lambda s: s.text(14, 30, 25) == "    Copying Files........")
    expect_text(s, 13, 30, "SysSWAP!ing In Progress...")
    expect_text(s, 15, 30, "...Updating Boot Drive   ")
    status = session.wait_for_end()
    expect(status == 0, "exit status %d" % status)
    switched_to(session, entries[2], before)
    s = expect_terminal_restored(session)
    expect_ending(s, "SysSWAP! ended; ",
                  "the new start-up files are in place for the next start.")


def case_restart_command(session, entries):
    """F1 (warm), Enter: SYSSWAP_RESTART_COMMAND runs with its words (a quoted one kept whole)
    and SYSSWAP_RESTART=warm."""
    session.wait_for_menu()
    session.keys("F1", "Enter")
    status = session.wait_for_end()
    expect(status == 0, "exit status %d" % status)
    expect(session.file("restart.txt") == "warm 2 one two|three",
           "the restart command saw %r" % session.file("restart.txt"))
    s = expect_terminal_restored(session)
    expect_ending(s, "SysSWAP! asked the PC for a warm restart; ",
                  "the new start-up files are in place.")


def case_switch_option(session, entries):
    """--switch 2 --no-restart: no menu, the pair of entry 2 switched with its progress screen,
    status 0 and the ending line."""
    before = (session.drive_file("AUTOEXEC.BAT"), session.drive_file("CONFIG.SYS"))
    session.wait_for("the progress screen", lambda s: s.text(14, 30, 25) == "    Copying Files........")
    status = session.wait_for_end()
    expect(status == 0, "exit status %d" % status)
    switched_to(session, entries[1], before)
    s = expect_terminal_restored(session)
    expect_ending(s, "SysSWAP! ended; ", "the new start-up files are in place for the next start.")


def case_escape(session, entries):
    """Escape leaves: exit status 0, nothing switched, the terminal as it was."""
    before = (session.drive_file("AUTOEXEC.BAT"), session.drive_file("CONFIG.SYS"))
    session.wait_for_menu()
    session.keys("Escape")
    status = session.wait_for_end(timeout=5)
    expect(status == 0, "exit status %d" % status)
    expect((session.drive_file("AUTOEXEC.BAT"), session.drive_file("CONFIG.SYS")) == before,
           "the start-up files changed")
    s = expect_terminal_restored(session)
    expect_ending(s, "SysSWAP! ended; ", NOT_CHANGED)


def case_terminated(session, entries):
    """SIGTERM ends it with the terminal given back."""
    session.wait_for_menu()
    os.kill(session.sysswap_pid(), signal.SIGTERM)
    status = session.wait_for_end(timeout=5)
    expect(status == 128 + signal.SIGTERM, "exit status %d" % status)
    s = expect_terminal_restored(session)
    expect_ending(s, "sysswap: ended by SIGTERM; ", NOT_CHANGED)


def case_interrupt(session, entries):
    """Ctrl+C on the menu ends sysswap as SIGINT does, the terminal given back."""
    session.wait_for_menu()
    session.keys("Down", "C-c")
    status = session.wait_for_end(timeout=5)
    expect(status == 128 + signal.SIGINT, "exit status %d" % status)
    s = expect_terminal_restored(session)
    expect_ending(s, "sysswap: ended by SIGINT; ", NOT_CHANGED)


def case_interrupt_after_the_copies(session, entries):
    """Ctrl+C once the switch has verified its copies (its last pause): the line says the new
    files are in place and that the restart was not done."""
    before = (session.drive_file("AUTOEXEC.BAT"), session.drive_file("CONFIG.SYS"))
    session.wait_for_menu()
    session.keys("Down", "Enter", pause=0)
    session.wait_for("the progress screen", lambda s: "SysSWAP!ing In Progress..." in s.text(13))
    base = entries[1][0].split("\\")[-1]
    end = time.time() + 5
    while session.drive_file("CONFIG.SYS") != session.drive_file("BOOT/%s.SYS" % base):
        expect(time.time() < end, "the pair was not copied")
        time.sleep(0.02)
    time.sleep(0.5)  # its check, well inside the pause of 3 s that follows
    session.keys("C-c")
    status = session.wait_for_end(timeout=5)
    expect(status == 128 + signal.SIGINT, "exit status %d" % status)
    switched_to(session, entries[1], before)
    s = expect_terminal_restored(session)
    expect_ending(s, "sysswap: ended by SIGINT; ",
                  "the new start-up files are in place; the restart was not done.")


def case_kill_stopped(session, entries):
    """Stopped by Ctrl+Z, then killed as `kill %1` kills a stopped job (SIGTERM, then SIGCONT to
    let it die): sysswap ends by SIGTERM without a byte to the terminal, which is the shell's."""
    session.wait_for_menu()
    session.keys("C-z")
    session.wait_for_file("stty.stopped", "stop")
    piped = os.path.join(session.dir, "piped")
    session.tmux("pipe-pane", "-o", "-t", "e2e", "cat > %s" % shlex.quote(piped))
    time.sleep(0.2)
    open(os.path.join(session.dir, "go"), "w").close()
    status = session.wait_for_end(timeout=5)
    expect(status == 128 + signal.SIGTERM, "exit status %d" % status)
    session.tmux("pipe-pane", "-t", "e2e")
    with open(piped, "rb") as f:
        output = f.read()
    for ours in (b"\x1b[?1049", b"\x1b[<u", b"\x1b[?1000l", b"\x1b[25;1H", b"sysswap: ended"):
        expect(ours not in output, "sysswap wrote %r to the shell's terminal: %r" % (ours, output))
    expect(session.file("stty.before") == session.file("stty.after"), "the terminal settings changed")


BIG = 2 * 1024 * 1024  # bytes of each start-up file: a switch takes a while
JOURNAL = "BOOT/SYSSWAP.JNL"


def big_drive_session(sysswap):
    """sysswap on a drive whose start-up files and pair are BIG bytes each."""
    made = tempfile.mkdtemp(prefix="sysswap-e2e-big-")
    try:
        make_drive(os.path.join(made, "C"), BIG)
        return Session(sysswap, os.path.join(made, "C"))
    finally:
        shutil.rmtree(made, ignore_errors=True)


def case_power_cut(session, entries):
    """SIGKILL at random moments spread over a switch of large files, each followed by a start
    on the drive as the kill left it: the pair in force is whole, the old or the new one, and
    the start said which (the repair's screen, or "had completed" on row 21)."""
    session.close()  # the demo drive's files are small: the cuts use a drive of their own
    timed = big_drive_session(session.sysswap)
    try:  # how long a whole switch takes, from the Enter to the journal's removal
        timed.wait_for_menu()
        began = time.monotonic()
        timed.keys("Enter", pause=0)
        while pair(timed.drive) != "new" or os.path.exists(os.path.join(timed.drive, JOURNAL)):
            expect(time.monotonic() - began < 20, "the switch did not end")
            time.sleep(0.005)
        whole = time.monotonic() - began
    finally:
        timed.close()
    cuts = 3
    for cut in range(cuts):
        killed = big_drive_session(session.sysswap)
        try:
            killed.wait_for_menu()
            killed.keys("Enter", pause=0)
            moment = whole * random.uniform(cut, cut + 1) / cuts
            time.sleep(moment)
            os.kill(killed.sysswap_pid(), signal.SIGKILL)
            at_kill = pair(killed.drive)
            journal = os.path.exists(os.path.join(killed.drive, JOURNAL))
            after = Session(session.sysswap, killed.drive)
        finally:
            killed.close()
        what = "the kill %.0f ms after the Enter (%s%s)" % (
            moment * 1000, at_kill, ", journal" if journal else "")
        try:
            s = after.wait_for("the menu or the repair's screen", lambda s: is_menu(s)
                               or "was cut short." in s.all_text())
            if is_menu(s):
                time.sleep(0.5)  # the journal is looked for once the menu is drawn
                s = after.screen()
            repaired = "was cut short." in s.all_text()
            if repaired:
                after.keys("Enter")
                s = after.wait_for_menu()
            completed = "had completed" in s.text(21)
            after.keys("Escape")
            after.wait_for_end(timeout=5)
            now = pair(after.drive)
            expect(now in ("old", "new"), "after %s the start left half a pair" % what)
            expect(not os.path.exists(os.path.join(after.drive, JOURNAL)),
                   "after %s the journal stayed" % what)
            expect(now == ("old" if repaired else at_kill),
                   "after %s the start left the %s pair (repaired: %s)" % (what, now, repaired))
            expect(completed == (journal and not repaired),
                   "after %s row 21 said %r" % (what, s.text(21).strip()))
            print("%s: %s after the next start%s" % (what, now, ", repaired" if repaired
                                                     else ", had completed" if completed else ""))
        finally:
            after.close()


def case_no_color(session, entries):
    """NO_COLOR: no colours, the light backgrounds in reverse video instead."""
    s = session.wait_for_menu()
    captured = session.tmux("capture-pane", "-p", "-e", "-t", "e2e")
    expect(not re.search(r"\x1b\[[0-9;]*(3[0-7]|4[0-7]|9[0-7]|38;5)[;m]", captured),
           "colours were sent:\n" + captured[:400])
    expect("\x1b[7m" in captured or re.search(r"\x1b\[[0-9;]*;7[;m]", captured),
           "no reverse video for the menu box")
    expect_text(s, 2, 33, "SysSWAP! V.2.1")


def case_interrupt_first_run(session, entries):
    """A home directory that does not exist keeps the first-run dialog asking; Ctrl+C still
    ends it."""
    session.wait_for("the first-run dialog", lambda s: "Boot Drive" in s.all_text())
    session.keys("C-c")
    status = session.wait_for_end(timeout=5)
    expect(status == 128 + signal.SIGINT, "exit status %d" % status)
    expect_terminal_restored(session)


def case_suspend(session, entries):
    """Ctrl+Z stops sysswap with the terminal given back as on exit; fg brings the menu back,
    drawn whole and taking keys."""
    session.wait_for_menu()
    session.keys("Down")
    session.wait_for("entry 2", lambda s: s.text(20, 1, 20) == entries[1][2][:20])
    session.keys("C-z")
    session.wait_for_file("stty.stopped", "stop")
    expect(session.file("stopped") == str(128 + signal.SIGTSTP), "the job ended with %s" % session.file("stopped"))
    expect(session.file("stty.before") == session.file("stty.stopped"), "the terminal settings were not given back")
    expect(session.pane("alternate_on") == "0", "the alternate screen is still in use while stopped")
    expect(session.pane("mouse_any_flag") == "0", "mouse reporting is still on while stopped")
    expect(session.pane("keypad_flag") == "0", "the keypad is still in application mode while stopped")
    open(os.path.join(session.dir, "go"), "w").close()
    s = session.wait_for_menu()
    expect(session.pane("alternate_on") == "1", "not on the alternate screen after fg")
    expect_list(s, entries, 1, highlighted=2)
    expect_note(s, entries[1][2])
    session.keys("Down")
    session.wait_for("entry 3", lambda s: s.text(20, 1, 20) == entries[2][2][:20])
    session.keys("Escape")
    status = session.wait_for_end(timeout=5)
    expect(status == 0, "exit status %d" % status)
    expect_terminal_restored(session)


def case_resize(session, entries):
    """A terminal made smaller shows the notice with its size; large again, the menu is back."""
    session.wait_for_menu()
    session.keys("Down")
    session.tmux("resize-window", "-t", "e2e", "-x", "60", "-y", "20")
    s = session.wait_for("the notice", lambda s: "this one is 60x20" in s.all_text())
    expect("80x25" in s.all_text(), "the notice does not say what is needed:\n" + s.all_text())
    expect("SysSWAP! V.2.1" not in s.all_text(), "the menu is still drawn")
    # Nothing typed or clicked under the notice reaches the program.
    session.keys("Down", "Down", "Down", "Enter", "4")
    session.literal(sgr(0, 10, 10) + sgr(0, 10, 10, release=True))
    time.sleep(0.3)
    expect(not os.path.exists(os.path.join(session.dir, "status")), "sysswap ended under the notice")
    session.tmux("resize-window", "-t", "e2e", "-x", "80", "-y", "25")
    s = session.wait_for_menu()
    expect_list(s, entries, 1, highlighted=2)
    expect_note(s, entries[1][2])
    expect_text(s, 24, 61, "[F3]")
    session.keys("Down")  # still taking keys
    session.wait_for("entry 3", lambda s: s.text(20, 1, 20) == entries[2][2][:20])


def sgr(code, column, row, release=False):
    return "\x1b[<%d;%d;%d%s" % (code, column, row, "m" if release else "M")


def case_mouse(session, entries):
    """Motion highlights the entry under the pointer, one SGR report per row as terminals send
    them; a click chooses the entry on its row, whatever was highlighted."""
    before = (session.drive_file("AUTOEXEC.BAT"), session.drive_file("CONFIG.SYS"))
    session.wait_for_menu()
    session.literal("".join(sgr(35, 40, row) for row in range(2, 13)))  # down to entry 5's row
    s = session.wait_for("entry 5", lambda s: s.text(20, 1, 20) == entries[4][2][:20])
    expect_list(s, entries, 1, highlighted=5)
    session.literal(sgr(35, 40, 10))  # up to entry 3's row
    s = session.wait_for("entry 3", lambda s: s.text(20, 1, 20) == entries[2][2][:20])
    expect_list(s, entries, 1, highlighted=3)
    session.keys("Down")  # a key moves the highlight from under the pointer
    session.wait_for("entry 4", lambda s: s.text(20, 1, 20) == entries[3][2][:20])
    session.literal(sgr(0, 40, 12) + sgr(0, 40, 12, release=True))  # a quick click on entry 5
    s = session.wait_for("booting on", lambda s: s.text(22, 1, 13) == "Booting on 5 ")
    status = session.wait_for_end()
    expect(status == 0, "exit status %d" % status)
    switched_to(session, entries[4], before)
    expect_terminal_restored(session)


def case_mouse_off_the_list(session, entries):
    """A click off the list's entries chooses nothing, motion there moves nothing; in a scrolled
    window the row's entry is the one shown there."""
    session.wait_for_menu()
    session.literal(sgr(35, 40, 10))
    session.wait_for("entry 3", lambda s: s.text(20, 1, 20) == entries[2][2][:20])
    for row in (3, 7, 16, 20, 25):  # heading, the box's frame, below it, the note, the last row
        session.literal(sgr(35, 40, row) + sgr(0, 40, row) + sgr(0, 40, row, release=True))
    time.sleep(0.5)
    s = session.screen()
    expect("Booting on" not in s.all_text(), "a click off the list chose:\n" + s.all_text())
    expect_list(s, entries, 1, highlighted=3)
    last = len(entries)
    session.keys(*["Down"] * (last - 3))
    s = session.wait_for("entry %d" % last, lambda s: s.text(20, 1, 20) == entries[last - 1][2][:20])
    expect_list(s, entries, last - 7, highlighted=last)
    session.literal(sgr(35, 40, 9))  # the window's second row shows entry last - 6
    s = session.wait_for("entry %d" % (last - 6),
                         lambda s: s.text(20, 1, 20) == entries[last - 7][2][:20])
    session.keys("Escape")
    status = session.wait_for_end(timeout=5)
    expect(status == 0, "exit status %d" % status)
    expect(not os.path.exists(os.path.join(session.drive, "BOOT", "AUTOEXEC.SWX")), "a switch ran")


def case_mouse_right_button(session, entries):
    """The right button leaves like Escape."""
    session.wait_for_menu()
    session.literal(sgr(2, 40, 13))
    time.sleep(0.2)
    session.literal(sgr(2, 40, 13, release=True))
    status = session.wait_for_end(timeout=5)
    expect(status == 0, "exit status %d" % status)
    expect_terminal_restored(session)


def case_first_run(session, entries):
    """Without SYSSWAP.DAT (gone before the start) the first-run dialog asks; typed answers (with
    Backspace) are stored and the menu follows with them."""
    session.wait_for("the first question", lambda s: "Boot Drive" in s.text(10))
    session.literal("c")
    session.keys("Enter")
    session.wait_for("the home directory question", lambda s: "? " in s.text(11))
    session.literal("c:\\boox")
    session.keys("BSpace")
    session.literal("t")
    session.keys("Enter")
    session.wait_for("the restart type question", lambda s: "? " in s.text(12))
    session.literal("w")
    session.keys("Enter")
    session.wait_for("the Stacker question", lambda s: "Stacker" in s.text(13))
    session.literal("n")
    session.keys("Enter")
    s = session.wait_for("the summary", lambda s: "Are These Options Correct" in s.all_text())
    expect("SysSWAP! Path: C:\\BOOT\\" in s.all_text(), "the summary shows:\n" + s.all_text())
    session.literal("y")
    session.keys("Enter")
    s = session.wait_for_menu()
    expect_text(s, 24, 6, " Warm Boot")
    stored = session.drive_file("BOOT/SYSSWAP.DAT").split(b"\r\n")
    expect(stored[:4] == [b"C", b"C:\\BOOT\\", b"Warm Boot", b"N"], "SYSSWAP.DAT holds %r" % stored)


def case_line_drawing(session, entries):
    """Outside a UTF-8 locale the frame is drawn with the terminal's own line drawing."""
    s = session.wait_for_menu()
    expect_text(s, 7, 16, "┌" + "─" * 47 + "┐")
    expect_text(s, 8, 16, "│")
    expect_text(s, 16, 16, "└" + "─" * 47 + "┘")
    expect_colours(s, 7, 16, 64, BLACK, CYAN)
    expect_list(s, entries, 1, highlighted=1, as_drawn=True)


def case_no_alternate_screen(session, entries):
    """Where the terminal has no alternate screen, the exit path's cleared screen is what stays,
    with the ending line at the bottom."""
    session.wait_for_menu()
    session.keys("Escape")
    status = session.wait_for_end(timeout=5)
    expect(status == 0, "exit status %d" % status)
    s = session.screen()
    expect("SysSWAP! V.2.1" not in s.all_text() and "Work - Office" not in s.all_text(),
           "the menu is still on the screen:\n" + s.all_text())
    expect_ending(s, "SysSWAP! ended; ", NOT_CHANGED)
    expect(s.text(23).rstrip() == "SysSWAP! ended; " + NOT_CHANGED,
           "the ending line is not at the bottom:\n" + s.all_text())


def case_dumb_terminal(session, entries):
    """A terminal that cannot place the cursor is refused before anything is sent to it."""
    status = session.wait_for_end(timeout=5)
    expect(status == 1, "exit status %d" % status)
    s = expect_terminal_restored(session)
    expect('the terminal "dumb" cannot place the cursor' in s.all_text(), "no refusal:\n" + s.all_text())


def run_plain(args, arguments=(), env=None):
    """sysswap without a terminal, as a shell script would start it."""
    variables = {k: v for k, v in os.environ.items() if not k.startswith("SYSSWAP")}
    variables.update(env or {})
    return subprocess.run([args.sysswap] + list(arguments), env=variables, capture_output=True,
                          text=True, timeout=10, stdin=subprocess.DEVNULL)


def case_help(args):
    """--help and -h print the usage with status 0, --version and -V the version; a wrong
    argument is status 2 with one line and the Linux hint; the Linux and the DOS forms of the
    countdown are taken (the run then stops at the missing terminal); an output that cannot be
    written is status 1 with a message."""
    for flag in ("--help", "-h", "/?"):
        done = run_plain(args, [flag])
        expect(done.returncode == 0, "%s: exit status %d" % (flag, done.returncode))
        for part in ("Usage: sysswap", "SYSSWAP_DRIVE_", "SYSSWAP_RESTART_COMMAND", "ESCDELAY",
                     "NO_COLOR", "80 columns and 25 rows", "F3", "Ctrl+C", "SYSSWAP.CFG",
                     "SYSSWAP.DAT", "AUTOEXEC.SWX", "--timeout=N", "-V, --version"):
            expect(part in done.stdout, "%s does not tell %s:\n%s" % (flag, part, done.stdout))
    for flag in ("--version", "-V"):
        done = run_plain(args, [flag])
        expect(done.returncode == 0 and re.fullmatch(r"sysswap \d+\.\d+\.\d+ \(.*\)\n", done.stdout),
               "%s: %r" % (flag, done.stdout))
    for wrong, line in ((["-x"], "Invalid switch - -x"), (["--help", "more"], "Invalid switch - more"),
                        (["C:\\BOOT"], "Invalid switch - C:\\BOOT"),
                        (["--timeout=0"], "Invalid number of seconds (1 to 99) - --timeout=0")):
        done = run_plain(args, wrong)
        expect(done.returncode == 2, "%s: exit status %d" % (wrong, done.returncode))
        expect(done.stderr == "sysswap: %s (sysswap --help shows how to use it)\n" % line
               and done.stdout == "", "%s: %r" % (wrong, done.stderr))
    for timeout in (["--timeout=5"], ["--timeout", "5"], ["/T:5"]):
        done = run_plain(args, timeout, env={"SYSSWAP_DRIVE_C": args.demo, "TERM": "xterm"})
        expect(done.returncode == 1 and "must be a terminal" in done.stderr,
               "%s: %d %r" % (timeout, done.returncode, done.stderr))
    for flag, what in (("--help", "usage"), ("-V", "version")):
        with open("/dev/full", "w") as full:
            done = subprocess.run([args.sysswap, flag], stdout=full, capture_output=False,
                                  stderr=subprocess.PIPE, text=True, timeout=10)
        expect(done.returncode == 1 and done.stderr.startswith("sysswap: cannot write the %s: " % what),
               "%s > /dev/full: %d %r" % (flag, done.returncode, done.stderr))


def case_query(args):
    """--query without a terminal, its output a pipe: the entry in force and its number as the
    status, or "none" and 0, or a failure and 255; nothing written to the drive."""
    work = tempfile.mkdtemp(prefix="sysswap-e2e-")
    try:
        drive = os.path.join(work, "drive")
        shutil.copytree(args.demo, drive)
        entries = demo_menu(args.demo)
        env = {"SYSSWAP_DRIVE_C": drive, "SYSSWAP": "C:\\BOOT"}
        base = entries[2][0].split("\\")[-1]
        for name, extension in (("AUTOEXEC.BAT", "BAT"), ("CONFIG.SYS", "SYS")):
            shutil.copyfile(os.path.join(drive, "BOOT", "%s.%s" % (base, extension)),
                            os.path.join(drive, name))
        listing = sorted(os.listdir(drive)), sorted(os.listdir(os.path.join(drive, "BOOT")))
        for flag in ("--query", "/Q"):
            done = run_plain(args, [flag], env=env)
            expect(done.returncode == 3 and done.stdout == "3 %s\n" % entries[2][1] and done.stderr == "",
                   "%s: %d %r %r" % (flag, done.returncode, done.stdout, done.stderr))
        expect((sorted(os.listdir(drive)), sorted(os.listdir(os.path.join(drive, "BOOT")))) == listing,
               "--query wrote a file")
        with open(os.path.join(drive, "CONFIG.SYS"), "a") as f:
            f.write("REM changed\r\n")
        done = run_plain(args, ["--query"], env=env)
        expect(done.returncode == 0 and done.stdout.startswith("none: "), "%d %r" % (done.returncode, done.stdout))
        done = run_plain(args, ["--query"], env={"SYSSWAP_DRIVE_C": drive})
        expect(done.returncode == 255 and done.stdout == "SysSWAP! ended: SYSSWAP is not set\n",
               "%d %r" % (done.returncode, done.stdout))
        for wrong in (["--query", "--switch", "1"], ["--no-restart"]):
            done = run_plain(args, wrong, env=env)
            expect(done.returncode == 2 and "Invalid combination of switches" in done.stderr,
                   "%s: %d %r" % (wrong, done.returncode, done.stderr))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def case_bad_drive(args):
    """A mapped drive that is not there, or is a file, is told at once, before any screen."""
    work = tempfile.mkdtemp(prefix="sysswap-e2e-")
    try:
        a_file = os.path.join(work, "file")
        open(a_file, "w").close()
        for directory, reason in ((os.path.join(work, "missing"), "No such file or directory"),
                                  (a_file, "not a directory")):
            done = run_plain(args, env={"SYSSWAP_DRIVE_C": work, "SYSSWAP_DRIVE_D": directory,
                                        "SYSSWAP": "C:\\BOOT"})
            expect(done.returncode == 1, "%s: exit status %d" % (directory, done.returncode))
            expect(done.stderr == "sysswap: SYSSWAP_DRIVE_D=%s: %s.\n" % (directory, reason),
                   "the message is %r" % done.stderr)
            expect(done.stdout == "", "something was sent to the screen: %r" % done.stdout)
        done = run_plain(args, env={"SYSSWAP_DRIVE_C": work, "SYSSWAP_RESTART_COMMAND": "sh -c 'x"})
        expect(done.returncode == 1 and "SYSSWAP_RESTART_COMMAND" in done.stderr
               and "not closed" in done.stderr, "an unclosed quote: %r" % done.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def case_no_drive(args):
    """Without a mapped drive sysswap ends at once and says how to map one."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("SYSSWAP")}
    done = subprocess.run([args.sysswap], env=env, capture_output=True, text=True, timeout=10,
                          stdin=subprocess.DEVNULL)
    expect(done.returncode != 0, "exit status 0")
    expect("SYSSWAP_DRIVE_" in done.stderr and "tools/demo.sh" in done.stderr,
           "the message does not tell how: %r" % done.stderr)


SPECIAL_ENV = {
    "restart_command": lambda d: {"SYSSWAP_RESTART_COMMAND": "%s/record.sh 'one two' three" % d},
    "line_drawing": lambda d: {"LANG": "C", "LC_ALL": "C"},
    "dumb_terminal": lambda d: {"TERM": "dumb"},
    "interrupt_first_run": lambda d: {"SYSSWAP": "C:\\NOPE"},
    "no_color": lambda d: {"NO_COLOR": "1"},
}
SPECIAL_SESSION = {
    "no_alternate_screen": {"tmux_options": "set -g alternate-screen off\n"},
    "suspend": {"job_control": True},
    "kill_stopped": {"kill_job": True},
    "switch_option": {"arguments": ("--switch", "2", "--no-restart")},
    "first_run": {"without": ["BOOT/SYSSWAP.DAT"]},
}
PLAIN_CASES = ("no_drive", "help", "bad_drive", "query")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sysswap", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("case")
    args = parser.parse_args()
    case = globals().get("case_" + args.case)
    if case is None:
        print("no such case: " + args.case)
        return 2
    try:
        if args.case in PLAIN_CASES:
            case(args)
            print("passed: " + args.case)
            return 0
        if shutil.which("tmux") is None:
            print("tmux is not installed: skipped")
            return SKIP
        entries = demo_menu(args.demo)
        record_dir = tempfile.mkdtemp(prefix="sysswap-e2e-record-")
        env = SPECIAL_ENV.get(args.case, lambda d: {})(record_dir)
        session = Session(args.sysswap, args.demo, env, **SPECIAL_SESSION.get(args.case, {}))
        try:
            if args.case == "restart_command":
                with open(os.path.join(record_dir, "record.sh"), "w") as f:
                    f.write('#!/bin/sh\necho "$SYSSWAP_RESTART $# $1|$2" > %s/restart.txt\n' % shlex.quote(session.dir))
                os.chmod(os.path.join(record_dir, "record.sh"), 0o755)
            case(session, entries)
        finally:
            session.close()
            shutil.rmtree(record_dir, ignore_errors=True)
    except Failure as failure:
        print("FAILED: %s: %s" % (args.case, failure))
        return 1
    print("passed: " + args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
