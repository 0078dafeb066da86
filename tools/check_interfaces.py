#!/usr/bin/env python3
"""Lists the game's interfaces (classes and structs with pure virtual
methods) by size and fails on one with more than 30 methods.

A seam as wide as that lands every question in one place; cut it by role.

    tools/check_interfaces.py [--list]

With --list it prints every interface with its count, widest first.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
LIMIT = 30

HEAD = re.compile(r"^\s*(?:class|struct)\s+(\w+)\b[^;{]*\{", re.M)
PURE = re.compile(r"\bvirtual\b[^;{}]*=\s*0\s*;")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def bodies(text):
    for match in HEAD.finditer(text):
        depth, i = 1, match.end()
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        yield match.group(1), text[match.end():i]


def main():
    found = []
    for path in sorted((root / "game").rglob("*.h")):
        text = COMMENT.sub("", path.read_text())
        for name, body in bodies(text):
            count = len(PURE.findall(body))
            if count:
                found.append((count, name, path.relative_to(root).as_posix()))
    found.sort(key=lambda item: (-item[0], item[1]))
    if "--list" in sys.argv[1:]:
        for count, name, path in found:
            print(f"{count:3} {name} ({path})")
    wide = [item for item in found if item[0] > LIMIT]
    for count, name, path in wide:
        print(f"{path}: {name} has {count} methods (at most {LIMIT})", file=sys.stderr)
    return 1 if wide else 0


if __name__ == "__main__":
    sys.exit(main())
