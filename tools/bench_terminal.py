#!/usr/bin/env python3
"""The terminal benchmark's measurements (tools/bench_terminal.sh builds sysswap, copies the demo
drive and runs this): sysswap and `dialog --menu` on the same entries in an 80x25
pseudo-terminal, figures only.
usage: bench_terminal.py SYSSWAP DRIVE RUNS"""
import fcntl, os, pty, select, signal, statistics, struct, sys, termios, time

sysswap, drive, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
QUIET = 0.3  # a frame is complete when no byte has come for this long

def spawn(argv, env):
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd

def settle(fd, start, limit=10.0):
    """Reads until the output has been quiet: the time of the last byte after `start`, and the
    number of bytes read."""
    last, count = None, 0
    while time.monotonic() - start < limit:
        ready, _, _ = select.select([fd], [], [], QUIET)
        if not ready:
            if last is not None:
                break
            continue
        try:
            got = os.read(fd, 65536)
        except OSError:
            break
        if not got:
            break
        count += len(got)
        last = time.monotonic()
    return (None if last is None else last - start), count

def wakeups(pid):
    """Context switches so far: each wake-up of a sleeping process is one."""
    total = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                total += int(line.split()[1])
    return total

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])

def stop(pid, fd):
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)

base_env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
            "HOME": os.environ.get("HOME", "/tmp"), "LANG": "C.UTF-8"}
sys_env = dict(base_env, SYSSWAP_DRIVE_C=drive, SYSSWAP="C:\\BOOT")

def start_sysswap():
    start = time.monotonic()
    pid, fd = spawn([sysswap], sys_env)
    return pid, fd, settle(fd, start)[0]

with open(os.path.join(drive, "BOOT", "SYSSWAP.CFG"), "rb") as f:
    lines = f.read().decode("cp437").split("\r\n")
titles = [lines[i + 1] for i in range(0, len(lines) - 2, 3)]
dialog = [os.popen("command -v dialog").read().strip(), "--title", "SysSWAP! V.2.1",
          "--menu", "Choose the start-up files", "25", "80", "8"]
for i, t in enumerate(titles, 1):
    dialog += [str(i), t]

def start_dialog():
    start = time.monotonic()
    pid, fd = spawn(dialog, base_env)
    return pid, fd, settle(fd, start)[0]

# The arrow keys as the terminal sends them in keypad mode, which both programs switch on.
DOWN, UP = b"\x1bOB", b"\x1bOA"

def scrolls_sysswap(entry, step):
    """Whether a move from `entry` scrolls sysswap's window: past entry 8 the highlighted entry
    stands on its bottom row."""
    first = lambda e: max(1, e - 7)
    return first(entry) != first(entry + step)


class DialogWindow:
    """dialog's window of 8 rows: it scrolls when the highlight would leave it."""
    def __init__(self):
        self.top = 1

    def scrolls(self, entry, step):
        if step == 1 and entry == self.top + 7:
            self.top += 1
            return True
        if step == -1 and entry == self.top:
            self.top -= 1
            return True
        return False


def arrow_bytes(fd, scrolls, rounds=2):
    """The bytes of the repaint after each arrow move, down through the whole list and up again,
    `rounds` times, as (plain moves, moves that scroll); and the times."""
    plain, scrolling, times = [], [], []
    entry = 1
    for _ in range(rounds):
        for step in [1] * (len(titles) - 1) + [-1] * (len(titles) - 1):
            scrolled = scrolls(entry, step)
            start = time.monotonic()
            os.write(fd, DOWN if step == 1 else UP)
            t, n = settle(fd, start, limit=2.0)
            entry += step
            if t is not None:
                (scrolling if scrolled else plain).append(n)
                times.append(t)
    return plain, scrolling, times

# Start-up: the median of several runs each, measured the same way for both.
sys_start, sys_peak, dlg_start, dlg_peak = [], [], [], []
for _ in range(runs):
    pid, fd, t = start_sysswap()
    sys_start.append(t)
    sys_peak.append(peak_kib(pid))
    stop(pid, fd)
    pid, fd, t = start_dialog()
    dlg_start.append(t)
    dlg_peak.append(peak_kib(pid))
    stop(pid, fd)

# Both menus side by side, idle for the same 10 s: wake-ups and CPU; then the arrow moves.
IDLE = 10
spid, sfd, _ = start_sysswap()
dpid, dfd, _ = start_dialog()
before = {p: (wakeups(p), cpu_seconds(p)) for p in (spid, dpid)}
time.sleep(IDLE)
idle = {p: ((wakeups(p) - w) / IDLE, cpu_seconds(p) - c) for p, (w, c) in before.items()}
sys_plain, sys_scroll, latencies = arrow_bytes(sfd, scrolls_sysswap)
dlg_plain, dlg_scroll, _ = arrow_bytes(dfd, DialogWindow().scrolls)
peak = peak_kib(spid)
stop(spid, sfd)
stop(dpid, dfd)

ms = lambda s: "%.1f ms" % (s * 1000)
per_move = lambda counts: "%.0f bytes (median of %d; %d-%d)" % (
    statistics.median(counts), len(counts), min(counts), max(counts))
print("sysswap on the demo PC, 80x25 pseudo-terminal, TERM=xterm-256color")
print("  wake-ups while the menu is idle:     %.1f per second (over %d s)" % (idle[spid][0], IDLE))
print("  CPU while the menu is idle:          %s (%.2f %%)" % (ms(idle[spid][1]), idle[spid][1] * 100 / IDLE))
print("  bytes per move within the window:    " + per_move(sys_plain))
print("  bytes per move that scrolls it:      " + per_move(sys_scroll))
print("  start to first full menu frame:      %s (median of %d)" % (ms(statistics.median(sys_start)), runs))
print("  keystroke to frame (Down/Up):        %s median, %s worst (of %d)"
      % (ms(statistics.median(latencies)), ms(max(latencies)), len(latencies)))
print("  peak memory (VmHWM):                 %d KiB" % peak)
print("dialog --menu with the same %d entries" % len(titles))
print("  wake-ups while the menu is idle:     %.1f per second (over %d s)" % (idle[dpid][0], IDLE))
print("  CPU while the menu is idle:          %s (%.2f %%)" % (ms(idle[dpid][1]), idle[dpid][1] * 100 / IDLE))
print("  bytes per move within the window:    " + per_move(dlg_plain))
print("  bytes per move that scrolls it:      " + per_move(dlg_scroll))
print("  start to first full menu frame:      %s (median of %d)" % (ms(statistics.median(dlg_start)), runs))
print("  peak memory (VmHWM):                 %d KiB" % statistics.median(dlg_peak))
print("ratio sysswap/dialog")
print("  bytes per move within the window:    %.2f" % (statistics.median(sys_plain) / statistics.median(dlg_plain)))
print("  bytes per move that scrolls it:      %.2f" % (statistics.median(sys_scroll) / statistics.median(dlg_scroll)))
print("  start to first frame:                %.2f" % (statistics.median(sys_start) / statistics.median(dlg_start)))
print("  peak memory at start:                %.2f" % (statistics.median(sys_peak) / statistics.median(dlg_peak)))
print("(a frame counts as complete when no output has come for %d ms; that wait is not counted)" % (QUIET * 1000))
