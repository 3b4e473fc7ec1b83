#!/usr/bin/env python3
"""The packer and the unpacking stub on awkward images: each image is PCHECK.COM followed by
the bytes of its case. Packed by sysswap-pack and run in a headless DOSBox, it must report the
same start (registers, flags, stack, segments, memory) as the image run unpacked, and the
checksum of its bytes computed here. Images the stub could not unpack must be refused by the
packer. Then the memory check: with exactly the memory the stub needs it runs, with one
paragraph less it prints "Not enough memory" and ends with exit code 8."""
import argparse
import os
import random
import re
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LIMIT = 0xFF00 - 0x100      # the image and the packed file both end at or below FF00h
NOT_ENOUGH = "Not enough memory"


def random_bytes(seed, count):
    return random.Random(seed).randbytes(count)


def records(count):
    """Lines that repeat with small changes: the last offset used again after a few literals."""
    out = bytearray()
    for i in range(count):
        out += b"entry%05d=value %d;size=%d\r\n" % (i, i * 7 % 13, i % 5)
    return bytes(out)


def fill_to(head, size, body):
    """`body` cut or repeated so that the image of `head` and it is `size` bytes."""
    room = size - len(head)
    return (body * (room // len(body) + 1))[:room]


# name, payload(checker): the bytes after the checker.
CASES = [
    ("the checker alone", lambda c: b""),
    ("one byte more", lambda c: b"\x5a"),
    ("all one byte", lambda c: b"\xaa" * 40000),
    ("random bytes", lambda c: random_bytes(1, 30000)),
    ("a match as long as a number can say", lambda c: random_bytes(2, 300) * 200),
    ("the largest offsets", lambda c: (lambda r: r + fill_to(c + r + r, LIMIT, bytes(range(256)))
                                       + r)(random_bytes(3, 600))),
    ("repeated offsets after literals", lambda c: records(1500)),
    ("exactly the largest image", lambda c: fill_to(c, LIMIT, records(40) + random_bytes(4, 900))),
]

# name, image(checker), the refusal's words.
REFUSED = [
    ("an empty image", lambda c: b"", "nothing to unpack"),
    ("one byte over the largest image", lambda c: c + fill_to(c, LIMIT + 1, b"\0"), "fits in 65024"),
    ("random bytes that pack too large", lambda c: c + random_bytes(5, LIMIT - len(c)),
     "the file would be"),
]


def image_of(checker, payload):
    image = bytearray(checker + payload)
    image[2:4] = struct.pack("<H", len(image))
    return bytes(image)


def checksum(image):
    s1 = s2 = 0
    for b in image:
        s1 = (s1 + b) & 0xFFFF
        s2 = (s2 + s1) & 0xFFFF
    return "%04X %04X" % (s2, s1)


def pack(args, image_path, out_path):
    return subprocess.run([args.packer, args.stub, image_path, out_path],
                          capture_output=True, text=True)


def dosbox(work, drive, lines):
    autoexec = os.path.join(work, "autoexec")
    with open(autoexec, "w") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run(["sh", os.path.join(HERE, "dosbox_run.sh"), work, drive, autoexec, "90"],
                   check=True)


def read(path):
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as f:
        return f.read().decode("ascii", "replace").replace("\r", "").strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for option in ("--packer", "--stub", "--check", "--launch", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    with open(args.check, "rb") as f:
        checker = f.read()
    shutil.rmtree(args.work, ignore_errors=True)
    drive = os.path.join(args.work, "c")
    os.makedirs(drive)
    failures = []

    for name, image, words in REFUSED:
        path = os.path.join(args.work, "refused.img")
        with open(path, "wb") as f:
            f.write(image(checker))
        out = os.path.join(args.work, "REFUSED.COM")
        result = pack(args, path, out)
        if result.returncode == 0 or words not in result.stderr or os.path.exists(out):
            failures.append("%s: not refused as it should be (%r)" % (name, result.stderr))

    if shutil.which("dosbox") is None:
        print("dosbox is not installed: the packed images were not run")
        return 77 if not failures else report(failures)

    lines, expected, needs = [], [], []
    for i, (name, payload) in enumerate(CASES):
        image = image_of(checker, payload(checker))
        plain, packed = "U%d.COM" % i, "P%d.COM" % i
        with open(os.path.join(drive, plain), "wb") as f:
            f.write(image)
        result = pack(args, os.path.join(drive, plain), os.path.join(drive, packed))
        if result.returncode != 0:
            failures.append("%s: not packed: %s" % (name, result.stderr.strip()))
            continue
        needs.append(int(re.search(r"needs (\d+) bytes", result.stdout).group(1)) // 16)
        expected.append((i, name, checksum(image)))
        # A drive letter on the command line: DOS tells in AX whether it is valid.
        lines += ["%s Q: C:X > U%d.TXT" % (plain, i), "%s Q: C:X > P%d.TXT" % (packed, i)]
    # Memory: the image of all one byte unpacks to 40 KB from a file of a few hundred bytes.
    low = [n for n, _ in CASES].index("all one byte")
    probe = 0x1000
    lines.append("LAUNCH.COM %X P%d.COM > PROBE.TXT" % (probe, low))
    shutil.copyfile(args.launch, os.path.join(drive, "LAUNCH.COM"))
    dosbox(args.work, drive, lines)

    for i, name, sums in expected:
        plain, packed = read(os.path.join(drive, "U%d.TXT" % i)), read(os.path.join(drive, "P%d.TXT" % i))
        if not packed.endswith("SUM=" + sums):
            failures.append("%s: the unpacked image is not the image: %r, sum %s" % (name, packed, sums))
        elif plain and packed != plain:
            failures.append("%s: started otherwise than the image itself:\n  packed   %s\n  unpacked %s"
                            % (name, packed, plain))
        elif not plain:
            failures.append("%s: the image did not run unpacked" % name)

    # What the launcher leaves beyond what the child gets (its environment, control blocks).
    got = re.search(r"MEM=([0-9A-F]{4})", read(os.path.join(drive, "PROBE.TXT")))
    if not got:
        failures.append("the memory probe did not run: %r" % read(os.path.join(drive, "PROBE.TXT")))
        return report(failures)
    overhead = probe - int(got.group(1), 16)
    need = needs[[e[0] for e in expected].index(low)]
    dosbox(args.work, drive, ["LAUNCH.COM %X P%d.COM > EXACT.TXT" % (need + overhead, low),
                              "LAUNCH.COM %X P%d.COM > SHORT.TXT" % (need + overhead - 1, low)])
    exact, short = read(os.path.join(drive, "EXACT.TXT")), read(os.path.join(drive, "SHORT.TXT"))
    if "MEM=%04X" % need not in exact or "exit 0000" not in exact:
        failures.append("with exactly the memory it needs (%X paragraphs) it did not run: %r"
                        % (need, exact))
    if not short.startswith(NOT_ENOUGH) or "exit 0008" not in short or "SUM=" in short:
        failures.append("with one paragraph less it was not refused: %r" % short)
    return report(failures)


def report(failures):
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
