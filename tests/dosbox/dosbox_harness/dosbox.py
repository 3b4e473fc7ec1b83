"""One DOSBox 0.74 run in a real X window under Xvfb, driven with xdotool.

Keys go to the window as X key events, the pointer and its buttons through the X server,
and screenshots are taken with DOSBox's own Ctrl+F5 into a private captures directory.
"""
import os
import re
import subprocess
import time

REBOOT_MESSAGE = "Reboot requested, quitting now."
_KEY_DELAY_MS = 25  # quicker than this and DOSBox loses keys
_CLICK_HOLD = 0.06  # a shorter press can fall between two polls of the mouse driver
_PROGRAM_IN_TITLE = re.compile(r"Program:\s*(\S*)")


class DosBoxError(Exception):
    pass


def config_text(captures, drives, commands):
    """A configuration whose [autoexec] mounts `drives` ({letter: host dir}) and runs
    `commands`, then leaves DOSBox."""
    lines = [
        "[sdl]", "fullscreen=false", "output=surface", "windowresolution=original",
        "autolock=false",
        "[dosbox]", "captures=%s" % captures,
        "[render]", "frameskip=0", "aspect=false", "scaler=none",
        # cycles=max keeps the BIOS tick count in step with real time
        "[cpu]", "core=auto", "cycles=max",
        "[mixer]", "nosound=true",
        "[speaker]", "pcspeaker=false",
        "[autoexec]", "@echo off",
    ]
    for letter, directory in sorted(drives.items()):
        lines.append('mount %s "%s"' % (letter.lower(), directory))
    lines += list(commands) + ["exit"]
    return "\n".join(lines) + "\n"


class DosBox:
    def __init__(self, display, workdir, drives, commands, timeout):
        self.display = display
        self.captures = os.path.join(workdir, "captures")
        home = os.path.join(workdir, "home")  # DOSBox writes its own files under $HOME
        for directory in (self.captures, home):
            os.makedirs(directory, exist_ok=True)
        self.config = os.path.join(workdir, "dosbox.conf")
        with open(self.config, "w") as f:
            f.write(config_text(self.captures, drives, commands))
        self.console_path = os.path.join(workdir, "dosbox-console.txt")
        self.deadline = time.monotonic() + timeout
        env = display.environment()
        env["HOME"] = home
        with open(self.console_path, "wb") as console:
            self.process = subprocess.Popen(
                ["dosbox", "-conf", self.config], env=env, cwd=workdir,
                stdin=subprocess.DEVNULL, stdout=console, stderr=subprocess.STDOUT)
        try:
            self.window = self._find_window()
        except DosBoxError:
            self.close()
            raise
        self.pointer = None

    # --- time and the end of the run

    def time_left(self):
        return self.deadline - time.monotonic()

    def check_time(self, doing):
        if self.time_left() <= 0:
            raise DosBoxError("timed out while %s" % doing)
        if self.process.poll() is not None:
            raise DosBoxError("DOSBox ended while %s" % doing)

    def running(self):
        return self.process.poll() is None

    def wait_until_ended(self):
        """Waits for DOSBox to quit by itself; the time limit still holds."""
        try:
            self.process.wait(timeout=max(self.time_left(), 0.1))
        except subprocess.TimeoutExpired:
            raise DosBoxError("timed out waiting for DOSBox to quit") from None

    def console(self):
        with open(self.console_path, "rb") as f:
            return f.read().decode("latin-1")

    def restarted(self):
        return REBOOT_MESSAGE in self.console()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    # --- the window

    def _xdotool(self, *args):
        result = subprocess.run(["xdotool"] + [str(a) for a in args],
                                env=self.display.environment(), capture_output=True, text=True)
        if result.returncode != 0:
            raise DosBoxError("xdotool %s failed: %s" % (" ".join(map(str, args)),
                                                        result.stderr.strip()))
        return result.stdout

    def _find_window(self):
        while True:
            self.check_time("waiting for the DOSBox window")
            found = subprocess.run(["xdotool", "search", "--name", "^DOSBox"],
                                   env=self.display.environment(), capture_output=True,
                                   text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.1)

    def program(self):
        """The name of the DOS program running now, as DOSBox shows it in its title."""
        match = _PROGRAM_IN_TITLE.search(self._xdotool("getwindowname", self.window))
        return match.group(1).upper() if match else ""

    def wait_for_program(self, name):
        while self.program() != name.upper():
            self.check_time("waiting for %s to run" % name)
            time.sleep(0.1)

    # --- input

    def keys(self, keysyms, may_end=False):
        """Presses and releases each X key (xdotool names, e.g. shift+a, KP_Up) in turn.
        With may_end, the window may go away under the keys: they end the run."""
        try:
            if keysyms:
                self._xdotool("key", "--window", self.window, "--delay", _KEY_DELAY_MS, *keysyms)
        except DosBoxError:
            if not may_end:
                raise

    def move_pointer(self, x, y):
        """Puts the pointer at (x, y) of the window; DOSBox counts the pixels as mickeys."""
        self._xdotool("mousemove", "--window", self.window, x, y)
        self.pointer = (x, y)

    def click(self, buttons):
        """Holds the X pointer buttons (1 left, 3 right) down briefly together."""
        for button in buttons:
            self._xdotool("mousedown", button)
        time.sleep(_CLICK_HOLD)
        for button in buttons:
            self._xdotool("mouseup", button)

    # --- screenshots

    def screenshot(self):
        """Takes a screenshot with Ctrl+F5 and returns the path of the finished PNG."""
        before = set(os.listdir(self.captures))
        self.keys(["ctrl+F5"])
        while True:
            self.check_time("waiting for a screenshot")
            new = sorted(n for n in set(os.listdir(self.captures)) - before
                         if n.endswith(".png"))
            if new:
                path = os.path.join(self.captures, new[0])
                if _png_complete(path):
                    return path
            time.sleep(0.02)


def _png_complete(path):
    with open(path, "rb") as f:
        f.seek(0, os.SEEK_END)
        if f.tell() < 12:
            return False
        f.seek(-12, os.SEEK_END)
        return f.read()[4:8] == b"IEND"
