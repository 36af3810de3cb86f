#!/usr/bin/env python3
"""Checks that every source file includes only what its room may reach.

usage: check_layers.py ROOT

ROOT is the project (or a small tree of the same shape). Every .h and .cpp under
ROOT/src and ROOT/tools/zar-data is read; each #include "..." must name a file of
the same room or of a room below it in LAYERS, and the platform's headers (Qt,
SDL, FluidSynth) may appear only in the rooms that wrap them. A rule file
(name ending in _rules) is held to the core alone, so that its rules run
without a window. The world toolkit may include the core and the rule
files of any room (its simulator plays fights by them), nothing else. Prints one line per fault and exits 1 when there is any.
"""

import pathlib
import re
import sys

BELOW_SCREENS = ["core", "ui", "music", "dialogs"]
SCREENS = BELOW_SCREENS + ["screens"]

# Each room and the rooms it may include besides itself.
LAYERS = {
    "core": [],
    "ui": ["core"],
    "ui/headless": ["core", "ui"],
    "ui/sdl": ["core", "ui"],
    "ui/qt": ["core", "ui", "ui/headless"],
    "music": ["core", "ui"],
    "dialogs": ["core", "ui"],
    "screens": BELOW_SCREENS,
    "camp": SCREENS,
    "config": SCREENS,
    "training": SCREENS + ["camp"],
    "town": SCREENS + ["camp", "training", "config"],
    "maze": SCREENS + ["camp"],
    "combat": SCREENS + ["camp", "maze"],
    # The player bot reads the windows through the control layer and the game
    # through the core and the rule files; it never reaches a screen.
    "bot": ["core", "ui", "ui/headless"],
    "app": SCREENS + ["camp", "training", "config", "town", "maze", "combat", "ui/headless",
            "ui/sdl", "ui/qt", "bot"],
    "tools/zar-data": ["core"],
}

# Platform headers (by the start of their name) and the rooms that may use them.
PLATFORM = [
    (re.compile(r"<Q[A-Za-z]"), {"ui/qt"}),
    (re.compile(r"<SDL"), {"ui/sdl"}),
    (re.compile(r"<fluidsynth"), {"ui/sdl"}),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"][^>"]+[>"])')


def room_of(root, path):
    rel = path.relative_to(root)
    if rel.parts[0] == "src":
        return "/".join(rel.parts[1:-1])
    return "/".join(rel.parts[:-1])


def is_rule_file(path):
    return path.stem.endswith("_rules")


def check(root):
    faults = []
    files = [p for base in ("src", "tools/zar-data") for p in sorted((root / base).rglob("*"))
             if p.suffix in (".h", ".cpp")]
    if not files:
        faults.append(f"{root}: no sources found")
    for path in files:
        room = room_of(root, path)
        where = path.relative_to(root)
        if room not in LAYERS:
            faults.append(f"{where}: the room '{room}' has no place in the layers")
            continue
        allowed = {room, *LAYERS[room]}
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            if name.startswith("<"):
                for pattern, rooms in PLATFORM:
                    if pattern.match(name) and room not in rooms:
                        faults.append(f"{where}:{number}: {name} belongs only in "
                                      f"{', '.join(sorted(rooms))}")
                continue
            target = name.strip('"')
            if "/" not in target:
                continue  # a file beside this one
            target_room = target.rsplit("/", 1)[0]
            toolkit_rule = room in ("tools/zar-data", "bot") and target_room in LAYERS and \
                pathlib.PurePath(target).stem.endswith("_rules")
            if toolkit_rule:
                continue  # the toolkit and the bot may use any room's rule files, never its screens
            if target_room not in allowed:
                faults.append(f"{where}:{number}: the room '{room}' may not include {name}")
            elif is_rule_file(path) and target_room != "core" and \
                    not pathlib.PurePath(target).stem.endswith("_rules"):
                faults.append(f"{where}:{number}: a rule file includes only the core and other "
                              f"rule files, not {name}")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    faults = check(pathlib.Path(sys.argv[1]))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
