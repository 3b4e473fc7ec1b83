#!/usr/bin/env python3
"""Checks that every #include "..." of the sources points down the layer order that README.md's
Layout section draws: a file includes headers of its own layer and of the layers beneath it, never
one above it or beside it.

    tools/check_layers.py [ROOT]    (ROOT: the source tree, by default the one this script is in)

Prints each include against the order as FILE:LINE, the include, and the two layers, and exits 1
when there is any; 0 when there is none.
"""
import os
import re
import sys

# Each layer and the layers right beneath it; a layer may include its own files and everything
# beneath it, transitively.
BENEATH = {
    "platform": [],  # the interfaces, platform/*.h, and the cell console they share
    "host": ["platform"],  # the hosted platforms' shared files and interpreter
    "dos": ["platform"],
    "terminal": ["host"],
    "virtual": ["host"],
    "runtime": ["platform"],
    "config": ["runtime"],
    "program": ["config"],
    "setup": ["program"],
    "switching": ["program"],
    "menu": ["setup", "switching"],  # the input loop opens the setup editor and starts the switch
    "app": ["menu"],
    # The composition roots: each builds its platform bundle and runs the program.
    "dos main": ["app", "dos"],
    "terminal main": ["app", "terminal"],
    "tools": ["app", "virtual"],
    "fuzz": ["app", "terminal", "virtual"],
    "tests": ["dos main", "terminal main", "tools", "fuzz"],
}

# Where each layer's files are: a file belongs to the longest pattern that holds it (a folder
# ends in "/"; "platform/*" is the files right in platform/).
PLACES = [
    ("platform/*", "platform"),
    ("platform/host/", "host"),
    ("platform/dos/", "dos"),
    ("platform/terminal/", "terminal"),
    ("platform/virtual/", "virtual"),
    ("runtime/", "runtime"),
    ("config/", "config"),
    ("program/", "program"),
    ("setup/", "setup"),
    ("switching/", "switching"),
    ("menu/", "menu"),
    ("app/", "app"),
    ("platform/dos/main.cpp", "dos main"),
    ("platform/terminal/main.cpp", "terminal main"),
    # The terminal's command line, which reads the DOS forms with app's parser, is its main's.
    ("platform/terminal/arguments.h", "terminal main"),
    ("platform/terminal/arguments.cpp", "terminal main"),
    ("tools/", "tools"),
    ("fuzz/", "fuzz"),
    ("tests/", "tests"),
]

SOURCE_SUFFIXES = (".h", ".cpp", ".S", ".inc", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed(layer):
    """The layers `layer` may include: itself and all beneath it."""
    seen, todo = set(), [layer]
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(BENEATH[name])
    return seen


def layer_of(path):
    """The layer of a path relative to the tree's root (with "/"), or None outside every layer."""
    best, best_length = None, -1
    for pattern, layer in PLACES:
        if pattern.endswith("/*"):
            folder = pattern[:-1]
            holds = path.startswith(folder) and "/" not in path[len(folder):]
        elif pattern.endswith("/"):
            holds = path.startswith(pattern)
        else:
            holds = path == pattern
        if holds and len(pattern) > best_length:
            best, best_length = layer, len(pattern)
    return best


def resolve(root, source, included):
    """The included file as a path from the root, found as the compiler looks for it: beside the
    including file, then from the root (and for a test from tests/ too). A header that is not in
    the tree (one the build makes, app/version.h) is taken as named from the root."""
    bases = [os.path.dirname(source), ""]
    if source.startswith("tests/"):
        bases.append("tests")
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, included)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return os.path.normpath(included).replace(os.sep, "/")


def sources(root):
    """Every source file under the layers' folders, as paths from the root."""
    for top in sorted({pattern.split("/")[0] for pattern, _ in PLACES}):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def violations(root):
    """Each include against the order: (file, line, included, its layer, the included one's)."""
    found = []
    for source in sources(root):
        layer = layer_of(source)
        if layer is None:
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, text in enumerate(f, 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                target = layer_of(resolve(root, source, match.group(1)))
                if target is not None and target not in allowed(layer):
                    found.append((source, number, match.group(1), layer, target))
    return found


def describe(violation):
    source, number, included, layer, target = violation
    direction = "above" if layer in allowed(target) else "beside"
    return '%s:%d: #include "%s": %s includes %s, which lies %s it' % (
        source, number, included, layer, target, direction)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = violations(root)
    for violation in found:
        print(describe(violation))
    if found:
        print("%d include%s against the layer order (README.md, Layout)" %
              (len(found), "" if len(found) == 1 else "s"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
