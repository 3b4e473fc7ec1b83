"""The disks of a FreeDOS run, made and read back with mtools: the FreeDOS boot floppy as A:
with a scenario's files on it, and a hard disk as C: (a FAT disk without a partition table)."""
import os
import shutil
import subprocess

HARD_DISK_SECTORS = 20480  # 10 MB: 20480 sectors of 512 bytes on 320 tracks of 2 heads


class DiskError(Exception):
    pass


def _mtools(*args, check=True):
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLSRC="/dev/null")
    result = subprocess.run(list(args), env=env, capture_output=True, text=True)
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


def get_tree(image, directory):
    """Copies every file of the disk, hidden ones too, into a host directory."""
    os.makedirs(directory, exist_ok=True)
    _mtools("mcopy", "-i", image, "-s", "-n", "-Q", "::/*", directory)
