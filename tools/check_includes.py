#!/usr/bin/env python3
"""Compiles every header and every batched source file on its own, syntax only.

A build that compiles its sources in batches (KOVA_UNITY) lets a file lean on
the includes of the files batched before it, and a header on what its includers
happened to include first: the default build, which compiles each file alone,
then stops on a missing include. This check takes the batched build's own
compile commands (compile_commands.json) and runs each file alone:

    tools/check_includes.py BUILD [-j JOBS] [--since REVISION] [FOLDER...]

FOLDERs limit the check to the files under them (by default every source
folder). Each file costs about as much as compiling it: the whole tree takes
a quarter of an hour of two cores. --since REVISION checks only what the
commits after it changed, and the files that include a changed header
directly or through other headers, which is where a missing include comes in.

Headers get the flags of their folder's sources. The tests' precompiled header
of GoogleTest and the standard library stays in, as in every build.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

SOURCE_FOLDERS = ("platform", "framework", "game", "programs", "tests", "tools", "fuzz", "bench")


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="a configured and built build folder with KOVA_UNITY")
    parser.add_argument("-j", "--jobs", type=int, default=int(os.environ.get("KOVA_JOBS", os.cpu_count() or 1)))
    parser.add_argument("--since", help="check only the files changed after this git revision")
    parser.add_argument("folders", nargs="*", default=list(SOURCE_FOLDERS))
    return parser.parse_args()


def changed_files(root, revision):
    """The files the commits after the revision changed, and every file that includes a changed header, directly
    or through other headers: a header that drops an include breaks the files that leaned on it at any depth."""
    listed = subprocess.run(["git", "diff", "--name-only", revision, "HEAD"], cwd=root, capture_output=True,
                            text=True, check=True).stdout.split()
    changed = {os.path.join(root, name) for name in listed}
    pending = [os.path.relpath(name, root) for name in changed if name.endswith(".h")]
    if not pending:
        return changed
    include = re.compile(r'^#include "([^"]+)"', re.M)
    includers = {}
    for folder in SOURCE_FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith((".h", ".cpp", ".c")):
                    path = os.path.join(base, name)
                    with open(path, encoding="utf-8", errors="replace") as file:
                        for header in include.findall(file.read()):
                            includers.setdefault(header, []).append(path)
    seen = set(pending)
    while pending:
        for path in includers.get(pending.pop(), []):
            changed.add(path)
            relative = os.path.relpath(path, root)
            if relative.endswith(".h") and relative not in seen:
                seen.add(relative)
                pending.append(relative)
    return changed


def without_output(arguments):
    """The compile command's arguments without its object file and its input."""
    kept = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument in ("-o", "-c"):
            skip = True
            continue
        kept.append(argument)
    return kept


def batched_sources(entries):
    """Each source file of a batch, with the flags of its batch."""
    included = re.compile(r'^#include "([^"]+)"', re.M)
    sources = {}
    for entry in entries:
        path = entry["file"]
        if "/Unity/unity_" not in path:
            continue
        arguments = without_output(shlex.split(entry["command"]))
        with open(path, encoding="utf-8") as batch:
            for source in included.findall(batch.read()):
                sources[os.path.normpath(source)] = (entry["directory"], arguments)
    return sources


def alone_sources(entries):
    return {os.path.normpath(e["file"]): (e["directory"], without_output(shlex.split(e["command"])))
            for e in entries if "/Unity/unity_" not in e["file"]}


def headers(root, folders):
    found = []
    for folder in folders:
        for base, _, files in os.walk(os.path.join(root, folder)):
            found += [os.path.join(base, f) for f in files if f.endswith(".h")]
    return sorted(found)


def flags_for_header(header, known):
    """The flags of a source in the header's folder, or in the nearest folder above it that has one."""
    folder = os.path.dirname(header)
    while True:
        for source in sorted(known):
            if os.path.dirname(source) == folder:
                return known[source]
        parent = os.path.dirname(folder)
        if parent == folder:
            return None
        folder = parent


def check(job):
    name, directory, arguments, text = job
    result = subprocess.run(arguments, cwd=directory, input=text, capture_output=True, text=True)
    return name, result.returncode, result.stdout + result.stderr


def main():
    args = parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(args.build, "compile_commands.json"), encoding="utf-8") as file:
        entries = json.load(file)
    batched = batched_sources(entries)
    if not batched:
        print("check_includes: the build has no batched sources (configure it with -DKOVA_UNITY=ON)")
        return 1
    known = dict(alone_sources(entries))
    known.update(batched)

    wanted = tuple(os.path.join(root, folder.strip("/")) + os.sep for folder in args.folders)
    only = changed_files(root, args.since) if args.since else None
    jobs = []
    for source, (directory, arguments) in sorted(batched.items()):
        if source.startswith(wanted) and (only is None or source in only):
            jobs.append((os.path.relpath(source, root), directory, arguments + ["-fsyntax-only", source], None))
    for header in headers(root, args.folders):
        if only is not None and header not in only:
            continue
        flags = flags_for_header(header, known)
        if flags is None:
            continue
        directory, arguments = flags
        # A header on its own, included by an otherwise empty file (as a main file its #pragma once warns).
        jobs.append((os.path.relpath(header, root), directory, arguments + ["-fsyntax-only", "-x", "c++", "-"],
                     f'#include "{header}"\n'))

    failed = []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for name, code, output in pool.map(check, jobs):
            if code != 0:
                failed.append(name)
                print(f"check_includes: {name} does not compile on its own:\n{output}", file=sys.stderr)
    print(f"check_includes: {len(jobs) - len(failed)} of {len(jobs)} files compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
