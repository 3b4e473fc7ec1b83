#!/usr/bin/env python3
"""Power cuts on FreeDOS (figures only, no pass or fail): SYSSWAP.COM switches the boot floppy of
tests/freedos/fixtures/floppy to GAMES in QEMU, and QEMU is killed (SIGKILL) at a random moment
after the Enter (0.2 to 2 s by default), so that the disk image holds what DOS had written; the same image
is booted again and SysSWAP started. Prints how many cuts left half a pair at the cut and how many
after that start. Needs qemu-system-x86, mtools and the FreeDOS image (SYSSWAP_FREEDOS_IMAGE or
../shared/freedos/freedos.img). About 30 s a cut.

usage: tools/freedos_power_cut_soak.py [--sysswap-com PATH] [--cuts N] [--image FILE]
                                      [--from SECONDS] [--to SECONDS]
"""
import argparse
import os
import random
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
sys.path.insert(0, os.path.join(ROOT, "tests", "freedos"))

from freedos_harness import disks, keys  # noqa: E402
from freedos_harness.qemu import FreeDosPc  # noqa: E402
from run_scenarios import image_path, missing_needs  # noqa: E402

FIXTURE = os.path.join(ROOT, "tests", "freedos", "fixtures", "floppy", "A")
ROWS = 25


def shows(pc, text):
    screen = pc.screen()
    return any(text in screen.text_row(r) for r in range(1, ROWS + 1))


def wait_for(pc, texts, timeout=40):
    """The first of `texts` the screen shows, or None when none did in time."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for text in texts:
            if shows(pc, text):
                return text
        time.sleep(0.1)
    return None


def type_line(pc, text):
    for key in keys.for_line(text):
        pc.key(key)


def start_sysswap(pc):
    """From the boot to the menu, or to the screen of a repair; what was seen, or None."""
    if wait_for(pc, ["A:\\>"]) is None:
        return None
    type_line(pc, "SET SYSSWAP=A:\\BOOT")
    time.sleep(0.5)
    type_line(pc, "A:\\SYSSWAP")
    if wait_for(pc, ["1 . Office"]) is None:
        return None
    # The menu is drawn before a switch cut short is seen to: its screen, if any, comes after.
    return wait_for(pc, ["was cut short.", "could not be put back", "had completed"], 3) or "1 . Office"


def pair(image, work, name):
    """'old', 'new' or 'half': the start-up files in force on the floppy."""
    directory = os.path.join(work, name)
    disks.get_tree(image, directory)

    def read(path):
        try:
            with open(os.path.join(*path), "rb") as f:
                return f.read()
        except OSError:
            return None
    now = (read([directory, "AUTOEXEC.BAT"]), read([directory, "CONFIG.SYS"]))
    if now == (read([FIXTURE, "AUTOEXEC.BAT"]), read([FIXTURE, "CONFIG.SYS"])):
        return "old"
    if now == (read([FIXTURE, "BOOT", "GAMES.BAT"]), read([FIXTURE, "BOOT", "GAMES.SYS"])):
        return "new"
    return "half"


def cut(args, work, number):
    run = os.path.join(work, str(number))
    os.makedirs(run)
    image = os.path.join(run, "floppy.img")
    disks.make_floppy(args.image, image)
    disks.put_tree(image, FIXTURE)
    disks.put_file(image, args.sysswap_com, "A:\\SYSSWAP.COM")
    pc = FreeDosPc(run, image)
    try:
        if start_sysswap(pc) != "1 . Office":
            return None
        pc.key(keys.for_key("DOWN"))
        time.sleep(0.3)
        pc.key(keys.for_key("ENTER"))
        args.moment = random.uniform(args.earliest, args.latest)
        time.sleep(args.moment)
    finally:
        pc.close()  # SIGKILL: the power fails
    at_cut = pair(image, run, "at-cut")
    pc = FreeDosPc(run, image)
    try:
        seen = start_sysswap(pc)
        if seen is None:
            return at_cut, None, "SysSWAP did not come up after the cut"
        if seen in ("was cut short.", "could not be put back"):
            pc.key(keys.for_key("ESC"))  # the repair's screen, then the menu
            wait_for(pc, ["1 . Office"], 20)
        pc.key(keys.for_key("ESC"))
        wait_for(pc, ["A:\\BOOT>"], 20)
    finally:
        pc.close()
    return at_cut, pair(image, run, "after"), seen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sysswap-com", default=os.path.join(ROOT, "build", "platform", "dos", "SYSSWAP.COM"))
    parser.add_argument("--cuts", type=int, default=10)
    parser.add_argument("--image")
    parser.add_argument("--from", dest="earliest", type=float, default=0.2)
    parser.add_argument("--to", dest="latest", type=float, default=2.0)
    args = parser.parse_args()
    args.image = image_path(args.image)
    missing = missing_needs(args.image)
    if missing:
        print("FreeDOS power cuts: not measured, this machine lacks %s" % "; ".join(missing))
        return 0
    half_at_cut = half_after = done = 0
    with tempfile.TemporaryDirectory(prefix="sysswap-freedos-cuts-") as work:
        for number in range(args.cuts):
            result = cut(args, work, number)
            if result is None:
                print("  cut %d: the menu did not come up before the cut; not counted" % number)
                continue
            at_cut, after, seen = result
            done += 1
            half_at_cut += at_cut == "half"
            half_after += after != "old" and after != "new"
            print("  cut %d, %.2f s after the Enter: %s at the cut, %s after the next start (%s)"
                  % (number, args.moment, at_cut, after, seen))
    print("FreeDOS power cuts %.1f to %.1f s after the Enter of a switch: %d cuts"
          % (args.earliest, args.latest, done))
    print("  half a pair at the cut:          %d" % half_at_cut)
    print("  half a pair after the next start: %d" % half_after)
    return 0


if __name__ == "__main__":
    sys.exit(main())
