#!/usr/bin/env python3
"""The shell's side of terminal.kill_stopped, with job control done here rather than by bash:
runs PROGRAM as a foreground job of its own on the terminal of standard input, records when it
stops, and once DIR/go is there ends it as bash's `kill %1` ends a stopped job (SIGTERM, then
SIGCONT, to its process group). Its exit status is the job's as a shell gives it (128 + the
signal).

Bash's own `kill %1; wait -f %1` races with its reaping: now and then wait gives back the stop
it has not yet seen undone (148, "wait_for_job: job 1 is stopped"), or the job is already gone
from its table with its status. waitpid() here sees each change of the job, in order.

usage: kill_stopped_job.py DIR PROGRAM
"""
import os
import signal
import subprocess
import sys
import time


def status(wait_status):
    if os.WIFSTOPPED(wait_status):
        return 128 + os.WSTOPSIG(wait_status)
    if os.WIFSIGNALED(wait_status):
        return 128 + os.WTERMSIG(wait_status)
    return os.WEXITSTATUS(wait_status)


def main():
    directory, program = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # this shell hands the terminal on and back
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpgrp())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execv(program, [program])
    try:  # the child makes its group too; whichever of the two comes first
        os.setpgid(child, child)
    except PermissionError:  # it has run PROGRAM already, in its group
        pass
    os.tcsetpgrp(0, child)
    _, stopped = os.waitpid(child, os.WUNTRACED)
    os.tcsetpgrp(0, os.getpgrp())
    with open(os.path.join(directory, "stopped"), "w") as f:
        f.write("%d\n" % status(stopped))
    subprocess.run("stty -g > %s/stty.stopped" % directory, shell=True)
    if not os.WIFSTOPPED(stopped):
        return status(stopped)
    while not os.path.exists(os.path.join(directory, "go")):
        time.sleep(0.05)
    os.killpg(child, signal.SIGTERM)
    os.killpg(child, signal.SIGCONT)
    _, ended = os.waitpid(child, os.WUNTRACED)
    return status(ended)


if __name__ == "__main__":
    sys.exit(main())
