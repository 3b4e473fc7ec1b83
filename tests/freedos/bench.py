#!/usr/bin/env python3
"""Figures of SYSSWAP.COM measured on FreeDOS in QEMU, for tools/bench_dos.sh (figures only,
no pass or fail): its size on the disk; the largest free block a program sees at the prompt,
under a second COMMAND.COM, and in the place of the COMMAND.COM that SysSWAP starts while the
Stacker report, the first COPY of the switch (a backup) and the last (the install) run, with
what SysSWAP keeps meanwhile (the probe MEMFREE.COM stands in for the Stacker utility and, named
by COMSPEC, for the interpreter); the time from the Enter key to the restart; and how deep the
stack went in the runs of STACK_RUNS (SWPROBE.COM).
Without the FreeDOS image or QEMU it says so and measures nothing."""
import argparse
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "dos"))

import memfree_log  # noqa: E402
from freedos_harness import options, runner  # noqa: E402
from run_scenarios import image_path, missing_needs  # noqa: E402
from scenario_harness import scenario  # noqa: E402

# The stack-depth runs, each a scenario of bench/ whose STACKUSE setting names the file that
# SWPROBE.COM writes the depth into: what each does. The second takes the path of a case of
# tests/dos/stack_depth.sh, to compare with DOSBox.
STACK_RUNS = [
    ("switch_stack.ini", "a whole switch (F2, Enter, back at the prompt)"),
    ("setup_editor_stack.ini", "setup editor, a move while a question is asked again"),
    ("batch_switch_stack.ini", "a switch from a batch file (SYSSWAP /S:1 /N)"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sysswap-com", required=True)
    parser.add_argument("--probe-com", required=True, help="MEMFREE.COM")
    parser.add_argument("--stack-probe-com", required=True, help="SWPROBE.COM")
    parser.add_argument("--image", help="the FreeDOS boot floppy")
    args = parser.parse_args()
    image = image_path(args.image)
    missing = missing_needs(image)
    if missing:
        print("FreeDOS figures: not measured, this machine lacks %s" % "; ".join(missing))
        return 0
    tools = runner.Tools(image, os.path.abspath(args.sysswap_com),
                         os.path.abspath(args.probe_com), headless=None)
    stack_tools = runner.Tools(image, os.path.abspath(args.stack_probe_com), None, headless=None)
    with tempfile.TemporaryDirectory(prefix="sysswap-freedos-bench-") as work:
        outcome, drives, _ = run(tools, "figures.ini", work)
        runs = memfree_log.read_runs(os.path.join(drives, "A", "MEMFREE.TXT"))
        size = os.path.getsize(os.path.join(drives, "A", "SYSSWAP.COM"))
        depths = [stack_depth(stack_tools, name, work) for name, _ in STACK_RUNS]
    # The probe's own runs: at the prompt, under COMMAND /C, as the Stacker utility.
    programs = [i for i, (_, line) in enumerate(runs) if line is None]
    under = memfree_log.under_sysswap(runs)
    if outcome.failures or programs[:2] != [0, 1] or len(programs) != 3 or under is None:
        print("FreeDOS figures: the run went wrong:\n  "
              + "\n  ".join(outcome.failures or ["the probe's log: %r" % (runs,)]))
        return 1
    prompt, second = runs[0][0], runs[1][0]
    print("On FreeDOS (QEMU, %s):" % os.path.basename(image))
    print("  SYSSWAP.COM on the disk:            %d bytes" % size)
    print("  largest free block for a program")
    print("    started at the prompt:            %d bytes" % prompt)
    print("    started by COMMAND /C:            %d bytes" % second)
    memfree_log.print_figures(prompt, under)
    print("  Enter to the restart:               %.1f s (the 3-second wait and the probe before "
          "each COPY included)" % outcome.enter_to_restart)
    print("  stack depth:")
    for (_, what), depth in zip(STACK_RUNS, depths):
        print("    %s: %s" % (what, depth))
    return 0 if all(d.endswith(" bytes") for d in depths) else 1


def stack_depth(tools, name, work):
    """The depth one stack-depth run measured, as words for the figures."""
    outcome, drives, loaded = run(tools, name, work)
    where = loaded.environment["STACKUSE"]
    depth = read_lines(os.path.join(drives, where[0], *where[3:].split("\\")))
    if outcome.failures or len(depth) != 1:
        return "not measured, the run went wrong:\n      " + "\n      ".join(outcome.failures)
    return "%s bytes" % depth[0]


def run(tools, name, work):
    """One bench scenario on FreeDOS, in a folder of WORK: its outcome, the folder of its drives
    as read back after it (A, C) and the scenario."""
    loaded = scenario.load(os.path.join(HERE, "bench", name), os.path.join(HERE, "fixtures"),
                           script_required=False)
    folder = os.path.join(work, os.path.splitext(name)[0])
    os.mkdir(folder)
    outcome = runner.run_scenario(loaded, options.load(loaded), tools, folder)
    return outcome, os.path.join(folder, "freedos-drives"), loaded


def read_lines(path):
    if not os.path.isfile(path):
        return []
    with open(path, "rb") as f:
        return f.read().decode("ascii").splitlines()


if __name__ == "__main__":
    sys.exit(main())
