"""The disks of a FreeDOS run, made and read back with mtools: the FreeDOS boot floppy as A:
with a scenario's files on it, and a hard disk as C: (a FAT disk without a partition table)."""
import os
import shutil
import subprocess
import tempfile

FILLER_NAME = "FILLER.BIN"  # the file leave_free writes at the root
ENTRY_FILLER = "FILL%04d.BIN"  # the empty files leave_root_entries writes at the root
HARD_DISK_SECTORS = 20480  # 10 MB: 20480 sectors of 512 bytes on 320 tracks of 2 heads


class DiskError(Exception):
    pass


def _run_mtools(args, text=True):
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLSRC="/dev/null")
    return subprocess.run(list(args), env=env, capture_output=True, text=text)


def _mtools(*args, check=True):
    result = _run_mtools(args)
    if check and result.returncode != 0:
        raise DiskError("%s failed: %s" % (" ".join(args), (result.stderr or result.stdout).strip()))
    return result.returncode == 0


def make_floppy(base_image, path):
    shutil.copyfile(base_image, path)
    os.chmod(path, 0o644)


def make_hard_disk(path):
    with open(path, "wb") as f:
        f.truncate(HARD_DISK_SECTORS * 512)
    _mtools("mformat", "-i", path, "-T", str(HARD_DISK_SECTORS), "-h", "2", "-s", "32",
            "-H", "0", "::")


def put_tree(image, directory):
    """Copies the files and folders under a host directory onto the disk's root, replacing
    what is there (the names are DOS 8.3 names already)."""
    for name in sorted(os.listdir(directory)):
        _mtools("mcopy", "-i", image, "-s", "-o", "-Q", os.path.join(directory, name), "::/")


def put_file(image, source, dos_path):
    """Copies one host file to a path such as A:\\STACKER\\STACKER.COM, making its folders."""
    parts = [p for p in dos_path.partition(":")[2].split("\\") if p]
    folder = ""
    for part in parts[:-1]:
        folder += "/" + part
        if not _mtools("mdir", "-i", image, "::" + folder, check=False):
            _mtools("mmd", "-i", image, "::" + folder)
    _mtools("mcopy", "-i", image, "-o", source, "::%s/%s" % (folder, parts[-1]))


def free_bytes(image):
    """What mdir says is free on the disk."""
    for line in reversed(_run_mtools(["mdir", "-i", image, "::"]).stdout.splitlines()):
        if line.rstrip().endswith("bytes free"):
            return int("".join(c for c in line if c.isdigit()))
    raise DiskError("mdir did not say what is free on %s" % image)


def leave_free(image, free):
    """Fills the disk with FILLER_NAME at its root until exactly `free` bytes are left; `free`
    is a whole number of clusters."""
    filler = free_bytes(image) - free
    if filler < 0:
        raise DiskError("%s has fewer than %d bytes free" % (image, free))
    with tempfile.NamedTemporaryFile(delete=False) as f:
        f.truncate(filler)
    try:
        _mtools("mcopy", "-i", image, f.name, "::/" + FILLER_NAME)
    finally:
        os.unlink(f.name)
    left = free_bytes(image)
    if left != free:
        raise DiskError("%s keeps %d bytes free, not %d: give whole clusters" % (image, left, free))


def read_file(image, dos_path):
    """The bytes of one file, such as A:\\BOOT\\SYSSWAP.JNL, or None when it cannot be read
    (it is not there). Safe while QEMU runs on the image: mtools only reads it."""
    result = _run_mtools(["mtype", "-i", image, "::" + dos_path[2:].replace("\\", "/")],
                         text=False)
    return result.stdout if result.returncode == 0 else None


def leave_root_entries(image, free):
    """Fills the root directory (of a fixed number of entries) with empty files until only
    `free` of its entries are left; their DOS paths."""
    names = []
    with tempfile.TemporaryDirectory() as directory:
        empty = os.path.join(directory, "EMPTY")
        open(empty, "wb").close()
        while _mtools("mcopy", "-i", image, empty, "::/" + ENTRY_FILLER % (len(names) + 1),
                      check=False):
            names.append(ENTRY_FILLER % (len(names) + 1))
            if len(names) > 1024:
                raise DiskError("%s: the root directory does not fill up" % image)
    if len(names) < free:
        raise DiskError("%s has fewer than %d root entries free" % (image, free))
    for name in names[len(names) - free:]:
        _mtools("mdel", "-i", image, "::/" + name)
    return ["A:\\" + name for name in names[:len(names) - free]]


def get_tree(image, directory):
    """Copies every file of the disk, hidden ones too, into a host directory."""
    os.makedirs(directory, exist_ok=True)
    _mtools("mcopy", "-i", image, "-s", "-n", "-Q", "::/*", directory)
