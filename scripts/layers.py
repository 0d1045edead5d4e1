#!/usr/bin/python3
"""Checks that the platform layer's areas include one way only.

Each area is a folder under platform/; a file includes another area's internal header as
"area/File.h". An area may include only areas on a lower floor (FLOORS, lowest first), never
one on its own floor or above. Prints the include graph between areas, with the files behind
each edge when asked (--files), and fails on every include that runs sideways or upward.
"""
import pathlib
import re
import sys

# Lowest floor first. Moving an area means editing this list and docs/architecture.md.
FLOORS = [
    ["kernel"],
    ["drawing", "resources", "imaging", "serial"],
    ["windows"],
    ["controls", "dialogs"],
    ["display"],
    ["framework", "audio", "capture"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/[^"]+"', re.MULTILINE)


def floor_of(area):
    for level, areas in enumerate(FLOORS):
        if area in areas:
            return level
    return None


def edges(root):
    found = {}
    for path in sorted(root.glob("*/**/*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        area = path.relative_to(root).parts[0]
        if area == "include":
            continue
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            if target != area and (root / target).is_dir() and target != "include":
                found.setdefault((area, target), []).append(str(path.relative_to(root)))
    return found


def main():
    root = pathlib.Path(__file__).resolve().parent.parent / "platform"
    show_files = "--files" in sys.argv
    graph = edges(root)
    areas = sorted(p.name for p in root.iterdir() if p.is_dir() and p.name != "include")
    failures = [a for a in areas if floor_of(a) is None]
    for area in failures:
        print(f"area {area} is on no floor: add it to FLOORS in scripts/layers.py")
    for (source, target), files in sorted(graph.items()):
        upward = floor_of(source) is not None and floor_of(target) is not None and \
            floor_of(target) >= floor_of(source)
        mark = "  UPWARD" if upward else ""
        print(f"{source} -> {target} ({len(files)} includes){mark}")
        if show_files or upward:
            for name in sorted(set(files)):
                print(f"    {name}")
        if upward:
            failures.append((source, target))
    print("areas, lowest floor first: " + " | ".join(", ".join(f) for f in FLOORS))
    if failures:
        print(f"{len(failures)} problem(s): an area includes only areas on lower floors")
        return 1
    print("every include runs downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
