"""A private X display (Xvfb) for DOSBox's window, on whatever display number is free."""
import os
import select
import subprocess


class DisplayError(Exception):
    pass


class VirtualDisplay:
    def __init__(self, width=1024, height=768, timeout=15):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 "%dx%dx24" % (width, height), "-nolisten", "tcp", "-noreset"],
                pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.close(write_end)
        try:
            number = self._read_number(read_end, timeout)
        finally:
            os.close(read_end)
        self.name = ":%s" % number

    def _read_number(self, fd, timeout):
        text = b""
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], timeout)
            chunk = os.read(fd, 64) if ready else b""
            if not chunk:
                self.close()
                raise DisplayError("Xvfb did not report a display number")
            text += chunk
        return int(text)

    def environment(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        return env

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
