#!/usr/bin/env python3
"""Fails when a source file includes from a layer it may not reach.

The layers and what each may include come from cmake/Layers.txt, the same file
the build makes its libraries from. Tests, benchmarks, fuzz targets and tools
may include anything; programs may include everything but other programs.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent


def read_layers():
    layers = {}  # target -> (folder, direct deps)
    for line in (root / "cmake" / "Layers.txt").read_text().splitlines():
        m = re.match(r"^([a-z]+) ([^:]+):(.*)$", line)
        if m:
            layers[m.group(1)] = (m.group(2).strip(), m.group(3).split())
    return layers


def reachable(layers, target):
    seen, todo = {target}, [target]
    while todo:
        for dep in layers[todo.pop()][1]:
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def layer_of(layers, rel):
    best = None
    for target, (folder, _) in layers.items():
        if rel == folder or rel.startswith(folder + "/"):
            if best is None or len(folder) > len(layers[best][0]):
                best = target
    return best


def main():
    layers = read_layers()
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    errors = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".c", ".inl"):
            continue
        rel = path.relative_to(root).as_posix()
        if rel.startswith(("build/", ".git/")):
            continue
        source_layer = layer_of(layers, rel)
        in_programs = rel.startswith("programs/")
        if source_layer is None and not in_programs:
            continue
        allowed = reachable(layers, source_layer) if source_layer else set(layers)
        for number, text in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = include.match(text)
            if not m:
                continue
            name = m.group(1)
            if "/" not in name:
                continue  # a file beside this one
            target_layer = layer_of(layers, name)
            if target_layer is None:
                if in_programs and name.startswith("programs/") and not name.startswith(
                        "/".join(rel.split("/")[:2]) + "/"):
                    errors.append(f"{rel}:{number}: includes another program: {name}")
                elif name.startswith(("tests/", "bench/", "fuzz/", "tools/")):
                    errors.append(f"{rel}:{number}: product code includes {name}")
                continue
            if target_layer not in allowed:
                errors.append(f"{rel}:{number}: layer '{source_layer}' may not include '{name}' "
                              f"(layer '{target_layer}')")
    for e in errors:
        print(e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
