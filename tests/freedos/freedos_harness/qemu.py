"""One FreeDOS PC in QEMU (TCG, no display), driven through its QMP monitor on a unix socket.

The screen is read exactly from colour text memory with the monitor command `xp`, keys go
through the emulated keyboard controller with `sendkey`, and a restart pauses the PC at the
moment of the reset, so that the reset flag word the program wrote can be read before the
PC boots again.
"""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

from scenario_harness.screen import CELLS, ROWS, Screen

QEMU = "qemu-system-i386"
GDB = "gdb"
KEY_HOLD_MS = 10      # QEMU queues key presses in order; each is held this long
MONITOR_TIMEOUT = 30  # seconds for the monitor to answer one command
TEXT_MEMORY = 0xB8000
BIOS_CURSOR = 0x450   # column, row of page 0
BIOS_CURSOR_SHAPE = 0x460  # end line, start line; start bit 5 hides the cursor
RESET_FLAG = 0x472    # the word the BIOS reads at a restart: 1234h warm
BOOT_MESSAGE = "Booting from "  # SeaBIOS's, as its start-up hands over to the boot disk

# Run by gdb on the PC held at the processor's reset, before its first instruction: where it
# starts and the word the BIOS will find at 0000:0472.
_GDB_SCRIPT = """set pagination off
set confirm off
target remote %s
printf "entry %%x %%x %%x %%02x%%02x\\n", $cs, $pc, $eflags, *(unsigned char*)0x473, *(unsigned char*)0x472
detach
"""


class QemuError(Exception):
    pass


def memory_bytes(xp_output, count):
    """The bytes of the monitor's answer to `xp /<count>bx ADDRESS`."""
    data = bytearray()
    for line in xp_output.splitlines():
        _, sep, values = line.partition(":")
        if sep:
            try:
                data += bytes(int(v, 16) for v in values.split())
            except ValueError:
                raise QemuError("cannot read the monitor's line %r" % line) from None
    if len(data) != count:
        raise QemuError("the monitor gave %d bytes of %d: %r" % (len(data), count, xp_output[:200]))
    return bytes(data)


def _drive_option(options, path):
    return ",".join(options + ["file=" + path.replace(",", ",,")])


class FreeDosPc:
    def __init__(self, workdir, floppy, hard_disk=None, readonly=False, gdb=False):
        self.floppy = floppy
        self.readonly = readonly
        # a unix socket path must stay short, so it does not go into the run directory
        self.socket_dir = tempfile.mkdtemp(prefix="sysswap-qmp-")
        path = os.path.join(self.socket_dir, "qmp")
        floppy_options = ["if=floppy", "index=0", "format=raw"] + (["readonly=on"] if readonly else [])
        args = [QEMU, "-machine", "pc", "-accel", "tcg", "-m", "16", "-display", "none",
                "-nic", "none", "-serial", "none", "-parallel", "none", "-monitor", "none",
                "-drive", _drive_option(floppy_options, floppy), "-boot", "a",
                "-qmp", "unix:%s,server=on,wait=off" % path,
                "-action", "reboot=shutdown,shutdown=pause"]
        gdb_path = os.path.join(self.socket_dir, "gdb")
        if gdb:
            args += ["-gdb", "unix:%s,server=on,wait=off" % gdb_path]
        if hard_disk:
            # On IDE, FreeDOS's disk start-up hangs now and then in the BIOS's ATA code (about
            # one boot in fifteen); on virtio-blk it never did. DOS sees a hard disk either way.
            args += ["-drive", _drive_option(["if=virtio", "format=raw"], hard_disk)]
        self.args = args
        self.qmp_path = path
        self.output_path = os.path.join(workdir, "qemu-output.txt")
        self.gdb_socket = gdb_path if gdb else None
        self.gdb_output_path = os.path.join(workdir, "gdb-output.txt")
        self.power_on()

    def power_on(self):
        with open(self.output_path, "ab") as output:
            self.process = subprocess.Popen(self.args, stdin=subprocess.DEVNULL, stdout=output,
                                            stderr=subprocess.STDOUT)
        self.events = []
        try:
            self._connect(self.qmp_path)
        except Exception:
            self.close()
            raise

    def power_cut(self):
        """The power fails: QEMU is killed, and the disk images hold what DOS had written.
        power_on() boots the PC from them again."""
        self.process.kill()
        self.process.wait()
        self.socket.close()
        os.unlink(self.qmp_path)  # the next QEMU's monitor is awaited, not the dead one's

    def _connect(self, path):
        deadline = time.monotonic() + MONITOR_TIMEOUT
        while True:
            if self.process.poll() is not None:
                raise QemuError("QEMU ended at start: %s" % self.output().strip())
            try:
                self.socket = socket.socket(socket.AF_UNIX)
                self.socket.settimeout(MONITOR_TIMEOUT)
                self.socket.connect(path)
                break
            except OSError:
                self.socket.close()
                if time.monotonic() > deadline:
                    raise QemuError("QEMU's monitor did not open") from None
                time.sleep(0.05)
        self.stream = self.socket.makefile("rw", encoding="utf-8")
        self._read()  # the greeting
        self.command("qmp_capabilities")

    def output(self):
        with open(self.output_path, "rb") as f:
            return f.read().decode("latin-1")

    # --- the monitor

    def _read(self):
        try:
            line = self.stream.readline()
        except OSError as error:
            raise QemuError("QEMU's monitor did not answer: %s" % error) from None
        if not line:
            raise QemuError("QEMU closed its monitor: %s" % self.output().strip())
        return json.loads(line)

    def command(self, name, **arguments):
        """Runs a QMP command and returns its result; events that come meanwhile are kept."""
        message = {"execute": name}
        if arguments:
            message["arguments"] = arguments
        self.stream.write(json.dumps(message) + "\n")
        self.stream.flush()
        while True:
            answer = self._read()
            if "event" in answer:
                self.events.append(answer)
            elif "error" in answer:
                raise QemuError("%s: %s" % (name, answer["error"].get("desc")))
            else:
                return answer.get("return")

    def monitor(self, line):
        """A command of the human monitor (xp, sendkey), and what it printed."""
        return self.command("human-monitor-command", **{"command-line": line})

    # --- the PC

    def memory(self, address, count):
        return memory_bytes(self.monitor("xp /%dbx 0x%x" % (count, address)), count)

    def screen(self):
        data = self.memory(TEXT_MEMORY, 2 * CELLS)
        return Screen(data[0::2], data[1::2])

    def cursor(self):
        """(row, column) 1-based and whether the BIOS shows the cursor."""
        column, row = self.memory(BIOS_CURSOR, 2)
        end, start = self.memory(BIOS_CURSOR_SHAPE, 2)
        return row + 1, column + 1, not start & 0x20 and start <= end

    def reset_flag(self):
        low, high = self.memory(RESET_FLAG, 2)
        return high << 8 | low

    def key(self, name):
        """Presses and releases one key: a QEMU key name such as a, shift-a, kp_8, ctrl-c."""
        self._monitor_quietly("sendkey %s %d" % (name, KEY_HOLD_MS))

    def take_out_floppy(self):
        self._monitor_quietly("eject -f floppy0")

    def put_back_floppy(self):
        self._monitor_quietly("change floppy0 %s raw %s"
                              % (self.floppy, "read-only" if self.readonly else "read-write"))

    def _monitor_quietly(self, line):
        answer = self.monitor(line)
        if answer.strip():
            raise QemuError("%s: %s" % (line, answer.strip()))

    def status(self):
        return self.command("query-status")["status"]

    def restart_time(self):
        """The host time of the reset that paused the PC, or None while it has not restarted.
        Only a reset the PC asked for counts; any other stop is an error."""
        if self.process.poll() is not None:
            raise QemuError("QEMU ended: %s" % self.output().strip())
        if self.status() != "shutdown":
            return None
        stop = self._event("SHUTDOWN")
        if stop["data"].get("reason") != "guest-reset":
            raise QemuError("the PC stopped (%s) instead of restarting" % stop["data"])
        stamp = stop["timestamp"]
        return stamp["seconds"] + stamp["microseconds"] / 1e6

    def _event(self, name):
        """The latest event NAME; it may reach the monitor after the state it reports, so each
        command meanwhile (a status query) takes in what came before its answer."""
        deadline = time.monotonic() + MONITOR_TIMEOUT
        while True:
            found = [e for e in self.events if e["event"] == name]
            if found:
                return found[-1]
            if time.monotonic() > deadline:
                raise QemuError("QEMU reported no %s event" % name)
            time.sleep(0.05)
            self.status()

    def boot_again(self):
        """Lets the paused PC go on with its restart: the BIOS and DOS start again. With gdb,
        returns the word at 0000:0472 as gdb reads it with the processor held at its reset.
        After a reset through the keyboard controller SeaBIOS resets the PC once more by
        itself, before it shows anything: only from its boot message on does a reset count as
        the PC's next restart."""
        self.command("set-action", reboot="reset")
        self.command("system_reset")
        deadline = time.monotonic() + MONITOR_TIMEOUT
        while self.status() == "shutdown":
            if time.monotonic() > deadline:
                raise QemuError("the PC did not come out of its restart")
            time.sleep(0.02)
        word = self._reset_word() if self.gdb_socket else None
        if self.status() != "running":  # gdb's detach lets it run already
            self.command("cont")
        while not any(BOOT_MESSAGE in self.screen().text_row(r) for r in range(1, ROWS + 1)):
            if time.monotonic() > deadline:
                raise QemuError("the BIOS did not start the boot after the restart")
            time.sleep(0.02)
        self.command("set-action", reboot="shutdown")  # catch the next restart too
        return word

    def _reset_word(self):
        script = os.path.join(self.socket_dir, "entry.gdb")
        with open(script, "w") as f:
            f.write(_GDB_SCRIPT % self.gdb_socket)
        try:
            result = subprocess.run([GDB, "-batch", "-nx", "-x", script], capture_output=True,
                                    stdin=subprocess.DEVNULL, timeout=MONITOR_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise QemuError("gdb did not answer") from None
        output = result.stdout.decode("latin-1") + result.stderr.decode("latin-1")
        with open(self.gdb_output_path, "a") as f:
            f.write(output)
        for line in output.splitlines():
            words = line.split()
            # CS, IP and EFLAGS stay in the log: F000:FFF0 in real mode
            if len(words) == 5 and words[0] == "entry":
                return int(words[4], 16)
        raise QemuError("gdb read nothing at the reset: %s" % output.strip())

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.socket_dir, ignore_errors=True)
