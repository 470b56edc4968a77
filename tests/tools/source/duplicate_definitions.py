#!/usr/bin/env python3
"""Fails when one class or struct name is defined in two files in the same named namespace.

Two such definitions in one program break the one-definition rule: the linker keeps one of them
and code built against the other reads the wrong layout (seen as a wrong-size delete under
AddressSanitizer). Anonymous namespaces and classes nested in classes are not counted, nor global names of the
test and benchmark sources (each program has its own).
"""
import os
import re
import sys

ROOTS = ["framework", "Classes", "platform", "tools", "tests", "bench"]
TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|R"\((?:.|\n)*?\)"'
    r'|\bnamespace\s+([A-Za-z_][\w:]*)?\s*\{|\b(class|struct)\s+([A-Za-z_]\w*)(?:\s+final)?\s*(?::(?!:)[^;{()]*)?\{'
    r'|[{}]|^\s*#[^\n]*',
    re.S | re.M)


def definitions(text):
    """Yields (qualified name) of the class definitions at namespace scope."""
    stack = []  # entries: namespace name, "" for anonymous, None for any other brace
    for m in TOKEN.finditer(text):
        tok = m.group(0)
        if tok.startswith(("//", "/*", '"', "'", 'R"', "#")) or tok.lstrip().startswith("#"):
            continue
        if tok.startswith("namespace"):
            stack.append(m.group(1) or "")
        elif m.group(2):
            if all(s for s in stack) and all(s is not None for s in stack):
                yield "::".join(stack + [m.group(3)])
            stack.append(None)
        elif tok == "{":
            stack.append(None)
        elif tok == "}":
            if stack:
                stack.pop()


def main(root):
    seen = {}
    for top in ROOTS:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp", ".def")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                # Global names of the test and benchmark programs stay in their program.
                local = top in ("tests", "bench")
                for qualified in set(definitions(text)):
                    if local and "::" not in qualified:
                        continue
                    seen.setdefault(qualified, []).append(os.path.relpath(path, root))
    clashes = {k: v for k, v in seen.items() if len(v) > 1}
    for name, files in sorted(clashes.items()):
        print("%s is defined in %s" % (name, ", ".join(sorted(files))))
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
