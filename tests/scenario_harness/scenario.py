r"""Scenarios: a fixture drive set, the DOS environment, one input script and what must
hold afterwards. One INI file each (comments are whole lines starting with #):

    [scenario]
    description = what the run shows
    # fixtures/two_entries/C/... becomes drive C:, D/... drive D:, and so on
    fixture = two_entries
    # the SYSSWAP variable, left unset when missing
    sysswap = C:\BOOT
    # more DOS variables, one per line; the headless runner's host programs get them too
    environment = STACKER_HOST=E
    # where the stand-in Stacker utility goes (optional)
    stacker = C:\STACKER
    # the transcript's last line: exit 0, restart warm, restart cold or end of script
    end = restart cold
    # optional: the screenshot of this screen (1-based) is the README picture (DOSBox)
    readme_image = 1
    # the headless runner's script, done in the emulator too
    script =
        key DOWN
        key ENTER

    [files]
    # after the run, in both drive sets
    C:\AUTOEXEC.BAT = same as C:\BOOT\GAMES.BAT
    C:\CONFIG.SYS = unchanged
    C:\BOOT\STACKER.SWX = absent
    # CR LF lines, each compared without blanks at its ends
    C:\BOOT\SYSSWAP.DAT = lines C | C:\BOOT\ | Cold Boot
    # the file's bytes: these lines, each ended by CR LF, blanks and all
    C:\BOOT\SYSSWAP.DAT = exactly C|C:\BOOT\|Cold Boot

    # any other section belongs to the suite that reads it, e.g. [freedos]
"""
import configparser
import os
import shutil
from dataclasses import dataclass, field

from . import script

ENDINGS = ("exit 0", "restart cold", "restart warm", "end of script")


class ScenarioError(Exception):
    pass


@dataclass
class Scenario:
    name: str
    description: str
    fixture: str          # host directory with one subdirectory per drive letter
    sysswap: object       # the SYSSWAP value, or None
    environment: dict
    stacker: object       # DOS directory of the stand-in Stacker utility, or None
    end: str
    events: object        # the script's events; None for a scenario without a script
    readme_image: object  # 1-based screen number, or None
    files: dict = field(default_factory=dict)  # DOS path -> (kind, argument)
    sections: dict = field(default_factory=dict)  # a suite's own sections: name -> {key: text}

    def drive_letters(self):
        return sorted(d.upper() for d in os.listdir(self.fixture)
                      if len(d) == 1 and d.isalpha() and os.path.isdir(os.path.join(self.fixture, d)))


def host_path(root, dos_path):
    """The host path of a DOS path such as C:\\BOOT\\X.DAT under a tree of drive directories;
    names are matched without regard to case, as DOS does."""
    drive, _, rest = dos_path.partition(":")
    path = os.path.join(root, drive.upper())
    for name in [p for p in rest.split("\\") if p]:
        match = name
        if os.path.isdir(path):
            match = next((n for n in os.listdir(path) if n.upper() == name.upper()), name)
        path = os.path.join(path, match)
    return path


def _file_expectation(path, text):
    text = text.strip()
    if text.startswith("same as "):
        return "same as", text[len("same as "):].strip()
    if text in ("absent", "unchanged"):
        return text, None
    if text.startswith("lines "):
        return "lines", [part.strip() for part in text[len("lines "):].split("|")]
    if text.startswith("exactly "):
        return "exactly", text[len("exactly "):].split("|")
    raise ScenarioError("%s: cannot read the expectation %r" % (path, text))


def load(path, fixtures_dir, script_required=True):
    """Reads a scenario file. Sections other than [scenario] and [files] are kept as they are
    for the suite that reads them; without `script_required`, a scenario may have no script."""
    parser = configparser.ConfigParser(delimiters=("=",), interpolation=None,
                                       comment_prefixes=("#",))
    parser.optionxform = str
    if not parser.read(path):
        raise ScenarioError("cannot read %s" % path)
    name = os.path.splitext(os.path.basename(path))[0]
    try:
        main = parser["scenario"]
        fixture = os.path.join(fixtures_dir, main["fixture"])
        end = main["end"]
        description = main["description"]
        script_text = main["script"] if script_required else main.get("script")
    except KeyError as missing:
        raise ScenarioError("%s: missing %s" % (path, missing)) from None
    if not os.path.isdir(fixture):
        raise ScenarioError("%s: no fixture directory %s" % (path, fixture))
    if end not in ENDINGS:
        raise ScenarioError("%s: end must be one of %s" % (path, ", ".join(ENDINGS)))
    environment = {}
    for line in main.get("environment", "").splitlines():
        if line.strip():
            key, sep, value = line.strip().partition("=")
            if not sep:
                raise ScenarioError("%s: environment line %r has no =" % (path, line))
            environment[key.upper()] = value
    events = None
    if script_text is not None:
        try:
            events = script.parse(script_text)
            script.groups(events)
        except script.ScriptError as error:
            raise ScenarioError("%s: %s" % (path, error)) from None
    readme = main.get("readme_image")
    scenario = Scenario(
        name=name, description=description, fixture=fixture, sysswap=main.get("sysswap"),
        environment=environment, stacker=main.get("stacker"), end=end, events=events,
        readme_image=int(readme) if readme else None)
    if parser.has_section("files"):
        for dos_path, text in parser["files"].items():
            scenario.files[dos_path] = _file_expectation(dos_path, text)
    for section in parser.sections():
        if section not in ("scenario", "files"):
            scenario.sections[section] = dict(parser[section].items())
    return scenario


def report(name, description, failures, workdir, keep, took=None):
    """Prints how one scenario's run ended; a passed run's directory goes unless it is to be
    kept. True when the run failed."""
    if failures:
        print("FAIL %s: %s (%srun directory %s)" % (name, description,
                                                   "%s, " % took if took else "", workdir))
        for failure in failures:
            print("  " + failure.replace("\n", "\n    "))
        return True
    print("ok   %s: %s%s" % (name, description, " (%s)" % took if took else ""))
    if not keep:
        shutil.rmtree(workdir)
    return False
