#!/usr/bin/env python3
"""Fails when sources of Classes/ include each other in a circle.

A unit is one header with its source file; a source without a header of its own (XDispatch.cpp,
XRequests.cpp) and a header without a source that only extends another (XState.h) belong to the
unit whose name begins theirs, in the same folder. Unit A reaches unit B when a file of A includes
B's header. A circle of units (two or more) means none of them can be built, read or tested without
the others.

    include_cycles.py <root> [--skip <folder under the root>]...
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"(Classes/[^"]+)"', re.M)


def units(root, skip):
    """Maps every .h/.cpp under Classes/ (path from the root) to its unit name."""
    files = []
    for dirpath, _, names in os.walk(os.path.join(root, "Classes")):
        rel = os.path.relpath(dirpath, root)
        if any(rel == s or rel.startswith(s + os.sep) for s in skip):
            continue
        for n in names:
            if n.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(dirpath, n), root))
    stems = {}
    for f in files:
        d, n = os.path.split(f)
        stem, ext = os.path.splitext(n)
        stems.setdefault(d, {}).setdefault(stem, set()).add(ext)
    owner = {}
    for f in files:
        d, n = os.path.split(f)
        stem, _ = os.path.splitext(n)
        kinds = stems[d][stem]
        unit = stem
        if not (".h" in kinds and ".cpp" in kinds):
            heads = [s for s, k in stems[d].items() if ".h" in k and s != stem and stem.startswith(s)]
            if heads:
                unit = max(heads, key=len)
        owner[f] = os.path.join(d, unit)
    return owner


def circles(root, skip=()):
    owner = units(root, skip)
    edges = {}
    for f, u in owner.items():
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
            for inc in INCLUDE.findall(fh.read()):
                v = owner.get(inc)
                if v and v != u:
                    edges.setdefault(u, set()).add(v)
    # Tarjan's strongly connected components.
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(u):
        index[u] = low[u] = counter[0]
        counter[0] += 1
        stack.append(u)
        on.add(u)
        for v in sorted(edges.get(u, ())):
            if v not in index:
                visit(v)
                low[u] = min(low[u], low[v])
            elif v in on:
                low[u] = min(low[u], index[v])
        if low[u] == index[u]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == u:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for u in sorted(set(owner.values())):
        if u not in index:
            visit(u)
    return out


def main(argv):
    root = argv[0] if argv and not argv[0].startswith("--") else "."
    skip = [argv[i + 1].rstrip("/") for i, a in enumerate(argv[:-1]) if a == "--skip"]
    found = circles(root, skip)
    for comp in found:
        print("these sources include each other in a circle: " + ", ".join(comp))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
