#!/usr/bin/env python3
"""Fails when a test file is compiled with a definition holding a path of the checkout or its build
that neither it nor a test header it includes names.

The compiler cache keys on definitions as written: such a definition makes the file miss the cache
in every other checkout although its object does not depend on it. (cmake/Kro.cmake gives these
definitions only to the sources that name them.)

    checkout_paths.py <source root> <compile_commands.json>
"""
import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
NAME = re.compile(r"[A-Z][A-Z0-9]*_[A-Z0-9_]+")


def names_in(path, root, seen):
    """The upper-case names of a file and of the test headers it includes."""
    if path in seen:
        return set()
    seen.add(path)
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return set()
    names = set(NAME.findall(text))
    tests = os.path.join(root, "tests") + os.sep
    for inc in INCLUDE.findall(text):
        for cand in (os.path.join(root, inc), os.path.join(os.path.dirname(path), inc)):
            cand = os.path.normpath(cand)
            if os.path.exists(cand):
                if cand.startswith(tests):
                    names |= names_in(cand, root, seen)
                break
    return names


def main():
    root = os.path.realpath(sys.argv[1])
    with open(sys.argv[2], encoding="utf-8") as f:
        commands = json.load(f)
    tests = os.path.join(root, "tests") + os.sep
    build = os.path.dirname(os.path.realpath(sys.argv[2]))
    faults = []
    checked = 0
    for entry in commands:
        src = os.path.realpath(entry["file"])
        if not src.startswith(tests):
            continue
        checked += 1
        args = entry.get("arguments") or shlex.split(entry["command"])
        used = None
        for a in args:
            m = re.match(r"-D([A-Za-z_][A-Za-z_0-9]*)=(.*)", a)
            if not m or (root not in m.group(2) and build not in m.group(2)):
                continue
            if used is None:
                used = names_in(src, root, set())
            if m.group(1) not in used:
                faults.append(f"{os.path.relpath(src, root)}: -D{m.group(1)} (not used there)")
    if checked == 0:
        print("no test files in the compile commands")
        return 1
    for line in faults:
        print(line)
    print(f"{checked} test files, {len(faults)} definitions of checkout paths they do not use")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
