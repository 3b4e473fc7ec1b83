#!/usr/bin/env python3
"""Soak of the switch against kills (figures only, no pass or fail): sysswap-headless switches a
pair of large files on host directories and is killed (SIGKILL) at a random moment of the switch,
then started again on the same drive, as the next start after a power cut. Prints how many kills
left half a pair at the kill, and how many after the next start.

usage: tools/power_cut_soak.py [--headless PATH] [--runs N] [--size BYTES]
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def make_drive(drive, size):
    boot = os.path.join(drive, "BOOT")
    os.makedirs(boot)
    files = {
        "BOOT/SYSSWAP.DAT": b"C\r\nC:\\BOOT\\\r\nCold Boot\r\nN\r\nN\r\nStacker Not Present Or Not Found\r\n",
        "BOOT/SYSSWAP.CFG": b"C:\\BOOT\\WORK\r\nOffice\r\nNetwork\r\n",
        "BOOT/WORK.BAT": b"W" * size, "BOOT/WORK.SYS": b"w" * size,
        "AUTOEXEC.BAT": b"O" * size, "CONFIG.SYS": b"o" * size,
        "BOOT/AUTOEXEC.1ST": b"first\r\n", "BOOT/CONFIG.1ST": b"first\r\n",
    }
    for name, data in files.items():
        with open(os.path.join(drive, name), "wb") as f:
            f.write(data)


def pair(drive):
    """'old', 'new' or 'half': what the start-up files in force are."""
    def read(name):
        try:
            with open(os.path.join(drive, name), "rb") as f:
                return f.read()
        except OSError:
            return None
    batch, config = read("AUTOEXEC.BAT"), read("CONFIG.SYS")
    if batch is not None and config is not None:
        if set(batch) == {ord("O")} and set(config) == {ord("o")}:
            return "old"
        if set(batch) == {ord("W")} and set(config) == {ord("w")}:
            return "new"
    return "half"


def start(headless, drive, script, work):
    script_file = os.path.join(work, "script.txt")
    with open(script_file, "w") as f:
        f.write(script)
    env = dict(os.environ, SYSSWAP="C:\\BOOT", SYSSWAP_DRIVE_C=drive)
    return subprocess.Popen([headless, script_file], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--headless", default=os.path.join(ROOT, "build", "tools", "sysswap-headless"))
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--size", type=int, default=2 * 1024 * 1024)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="sysswap-soak-")
    try:
        drive = os.path.join(work, "C")
        make_drive(drive, args.size)
        began = time.monotonic()
        start(args.headless, drive, "key ENTER\n", work).wait()
        whole_switch = time.monotonic() - began
        if pair(drive) != "new":
            print("the switch without a kill did not switch: stopped")
            return 1
        half_at_kill = half_after = 0
        for _ in range(args.runs):
            shutil.rmtree(drive)
            make_drive(drive, args.size)
            run = start(args.headless, drive, "key ENTER\n", work)
            time.sleep(random.uniform(0, whole_switch))
            run.send_signal(signal.SIGKILL)
            run.wait()
            half_at_kill += pair(drive) == "half"
            start(args.headless, drive, "key ESC\nkey ESC\n", work).wait()
            half_after += pair(drive) == "half"
        print("switch of %d-byte files, %.0f ms without a kill; %d kills at random moments of it:"
              % (args.size, whole_switch * 1000, args.runs))
        print("  half a pair at the kill:          %d" % half_at_kill)
        print("  half a pair after the next start: %d" % half_after)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
