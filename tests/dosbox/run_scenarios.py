#!/usr/bin/env python3
"""Runs DOSBox scenarios: each drives SYSSWAP.COM in DOSBox and sysswap-headless with one
script and compares their screens, their ends and the drives they leave.

Exit status: 0 all passed, 1 something failed, 77 DOSBox, Xvfb or xdotool is missing.
"""
import argparse
import glob
import os
import shutil
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from dosbox_harness import runner  # noqa: E402
from scenario_harness import scenario  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77
README_IMAGE = os.path.join(HERE, "..", "..", "docs", "images", "menu-dosbox.png")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sysswap-com", required=True, help="the SYSSWAP.COM image")
    parser.add_argument("--stacker-com", required=True, help="the stand-in STACKER.COM image")
    parser.add_argument("--headless", required=True, help="the sysswap-headless program")
    parser.add_argument("--work", help="directory for the runs (default: a temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the run directories")
    parser.add_argument("--readme-image", action="store_true",
                        help="save the menu screenshot named by the scenario as "
                             "docs/images/menu-dosbox.png")
    parser.add_argument("names", nargs="*", help="scenarios to run (default: all)")
    args = parser.parse_args()

    missing = [tool for tool in ("dosbox", "Xvfb", "xdotool") if shutil.which(tool) is None]
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        return SKIP
    for path in (args.sysswap_com, args.stacker_com, args.headless):
        if not os.path.isfile(path):
            print("missing %s: build the project first" % path)
            return 1
    tools = runner.Tools(os.path.abspath(args.sysswap_com), os.path.abspath(args.stacker_com),
                         os.path.abspath(args.headless))

    paths = sorted(glob.glob(os.path.join(HERE, "scenarios", "*.ini")))
    if args.names:
        paths = [os.path.join(HERE, "scenarios", name + ".ini") for name in args.names]
    work = args.work or tempfile.mkdtemp(prefix="sysswap-dosbox-")
    os.makedirs(work, exist_ok=True)
    failed = 0
    for path in paths:
        loaded = scenario.load(path, os.path.join(HERE, "fixtures"))
        workdir = os.path.join(work, loaded.name)
        shutil.rmtree(workdir, ignore_errors=True)
        os.makedirs(workdir)
        try:
            failures = runner.run_scenario(loaded, tools, workdir,
                                           README_IMAGE if args.readme_image else None)
        except Exception:  # a harness fault is a failed run too, with its traceback
            failures = [traceback.format_exc()]
        failed += scenario.report(loaded.name, loaded.description, failures, workdir, args.keep)
    if not args.work and not args.keep and not failed:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
