"""The headless runner's side of a scenario: its drive set, its stand-in Stacker utility and
its run of the script."""
import os
import shutil
import stat
import subprocess

from . import transcript
from .scenario import host_path

HOST_STACKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stacker_host.sh")


def place_stacker(scenario, root):
    """Puts the host script that prints the stand-in Stacker report into the drive set at
    `root`; returns its DOS path (None without a Stacker directory in the scenario)."""
    if not scenario.stacker:
        return None
    dos_path = scenario.stacker.rstrip("\\") + "\\STACKER"
    path = host_path(root, dos_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    shutil.copyfile(HOST_STACKER, path)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return dos_path.upper()


def run(scenario, headless, script_path, root, letters, mouse, transcript_path):
    """Runs the script with the drives `letters` under `root`; returns the parsed transcript
    and keeps the raw one at `transcript_path`."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("SYSSWAP") and k not in ("COMSPEC",)}
    env.update(("SYSSWAP_DRIVE_%s" % letter, os.path.join(root, letter)) for letter in letters)
    if scenario.sysswap is not None:
        env["SYSSWAP"] = scenario.sysswap
    env.update(scenario.environment)
    result = subprocess.run([headless, "--mouse", mouse, script_path],
                            env=env, capture_output=True, timeout=120)
    with open(transcript_path, "wb") as f:
        f.write(result.stdout)
    if result.returncode != 0:
        raise transcript.TranscriptError("sysswap-headless failed (%d): %s"
                                         % (result.returncode, result.stderr.decode()))
    return transcript.parse(result.stdout.decode("utf-8"))
