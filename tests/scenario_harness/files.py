"""The drive sets of a run: fixture copies, and the checks on them afterwards."""
import os
import shutil

from .scenario import host_path


def copy_fixture(fixture, letters, root):
    """Copies each drive directory of the fixture to root/<letter>."""
    for letter in letters:
        shutil.copytree(os.path.join(fixture, letter), os.path.join(root, letter))


def snapshot(root):
    """{DOS-style upper-case path: content} of every file under the drive directories."""
    files = {}
    for letter in sorted(os.listdir(root)):
        top = os.path.join(root, letter)
        for directory, _, names in os.walk(top):
            for name in names:
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, top).replace(os.sep, "\\")
                with open(path, "rb") as f:
                    files["%s:\\%s" % (letter.upper(), relative.upper())] = f.read()
    return files


def differences(left, right, left_name, right_name, ignore=()):
    """How two snapshots differ, as sentences; paths in `ignore` are left out."""
    out = []
    for path in sorted(set(left) | set(right)):
        if path in ignore:
            continue
        if path not in right:
            out.append("%s is only in the %s drives" % (path, left_name))
        elif path not in left:
            out.append("%s is only in the %s drives" % (path, right_name))
        elif left[path] != right[path]:
            out.append("%s differs: %s has %r, %s has %r"
                       % (path, left_name, left[path][:200], right_name, right[path][:200]))
    return out


def _lines(content):
    """The CR LF lines of a file without blanks at their ends; None if the last line is open."""
    if not content.endswith(b"\r\n"):
        return None
    return [line.strip(b" ").decode("cp437") for line in content[:-2].split(b"\r\n")]


def check_expectations(expectations, root, fixture, where):
    """The expectations of the scenario's [files] section that the drives at `root` miss."""
    failures = []
    for dos_path, (kind, argument) in sorted(expectations.items()):
        path = host_path(root, dos_path)
        content = None
        if os.path.isfile(path):
            with open(path, "rb") as f:
                content = f.read()
        if kind == "absent":
            if content is not None:
                failures.append("%s: %s should not exist" % (where, dos_path))
        elif content is None:
            failures.append("%s: %s is missing" % (where, dos_path))
        elif kind == "lines":
            if _lines(content) != argument:
                failures.append("%s: %s holds %r, expected the lines %s"
                                % (where, dos_path, content, argument))
        elif kind == "exactly":
            wanted = "".join(line + "\r\n" for line in argument).encode("cp437")
            if content != wanted:
                failures.append("%s: %s holds %r, expected %r" % (where, dos_path, content, wanted))
        else:
            source = host_path(fixture, argument if kind == "same as" else dos_path)
            with open(source, "rb") as f:
                wanted = f.read()
            if content != wanted:
                failures.append("%s: %s holds %r, expected %r" % (where, dos_path, content, wanted))
    return failures
