#!/usr/bin/env python3
"""Time from exec to the first presented frame, on a virtual display.

Starts a program (by default the optimised BriskoVelmar, in data/) under one
Xvfb server, with KOVA_TRACE_FIRST_FRAME set, and takes the time from just
before the exec to the line the program writes on standard error when its
first frame is presented. Each run then asks the program to close (SIGTERM,
which SDL turns into a quit request) and waits for it.

Cold runs start with fresh, empty settings, user-data and runtime folders;
warm runs share folders that one unmeasured run filled first. The minimal SDL
program of tools/startup (firstframe) is measured the same way beside it.
One warm run also reports resident memory five seconds after the start.

    tools/startup/measure.py [--build build/play] [--runs 10]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MARKER = b"kova: first frame presented"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def start_display():
    """An Xvfb server on a free display number; returns (process, display)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        sys.exit("measure: Xvfb did not start")
    return server, ":" + number


def user_folders(base):
    folders = {name: os.path.join(base, name) for name in ("config", "data", "runtime")}
    for folder in folders.values():
        os.makedirs(folder, mode=0o700, exist_ok=True)
    return {"XDG_CONFIG_HOME": folders["config"], "XDG_DATA_HOME": folders["data"],
            "XDG_RUNTIME_DIR": folders["runtime"]}


def resident_memory(pid):
    """VmRSS, RssAnon and RssFile of a process in MB."""
    figures = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile"):
                figures[key] = int(value.split()[0]) / 1024
    return figures


def run_once(command, cwd, env, timeout, memory_after=None):
    """Seconds to the first frame (None when it never came), and memory figures."""
    start = time.monotonic()
    program = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = None
    output = b""
    try:
        os.set_blocking(program.stderr.fileno(), False)
        while time.monotonic() - start < timeout and program.poll() is None:
            chunk = program.stderr.read() or b""
            output += chunk
            if MARKER in output:
                seconds = time.monotonic() - start
                break
            time.sleep(0.0005)
        memory = None
        if seconds is not None and memory_after is not None:
            time.sleep(max(0.0, memory_after - (time.monotonic() - start)))
            memory = resident_memory(program.pid)
    finally:
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(timeout=10)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
    if seconds is None:
        sys.stderr.write(output.decode(errors="replace")[-2000:])
    return seconds, memory


def measure(name, command, cwd, display, runs, timeout, scratch, memory_after):
    env_base = dict(os.environ, DISPLAY=display, KOVA_TRACE_FIRST_FRAME="1", SDL_AUDIODRIVER="dummy")
    results = {}
    memory = None
    for mode in ("cold", "warm"):
        times = []
        warm_base = os.path.join(scratch, f"{name}-warm")
        if mode == "warm":
            # One unmeasured run fills the folders the warm runs share.
            run_once(command, cwd, dict(env_base, **user_folders(warm_base)), timeout)
        for i in range(runs):
            base = os.path.join(scratch, f"{name}-cold-{i}") if mode == "cold" else warm_base
            env = dict(env_base, **user_folders(base))
            wants_memory = mode == "warm" and i == 0 and memory_after
            seconds, figures = run_once(command, cwd, env, timeout, memory_after if wants_memory else None)
            if seconds is None:
                sys.exit(f"measure: {name} showed no first frame within {timeout} s ({mode} run {i + 1})")
            times.append(seconds)
            if figures:
                memory = figures
            if mode == "cold":
                shutil.rmtree(base, ignore_errors=True)
        results[mode] = times
    return results, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "play"),
                        help="build folder holding BriskoVelmar and tools/firstframe")
    parser.add_argument("--program", help="the program to start (default: BriskoVelmar of the build)")
    parser.add_argument("--data", default=os.path.join(ROOT, "data"), help="the folder it starts in")
    parser.add_argument("--runs", type=int, default=10, help="runs of each kind")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds to wait for a first frame")
    args = parser.parse_args()

    program = os.path.abspath(args.program or os.path.join(args.build, "BriskoVelmar"))
    yardstick = os.path.abspath(os.path.join(args.build, "tools", "firstframe"))
    for path in (program, yardstick):
        if not os.access(path, os.X_OK):
            sys.exit(f"measure: {path} is not built (build the targets BriskoVelmar and firstframe)")

    server, display = start_display()
    scratch = tempfile.mkdtemp(prefix="kova-startup-")
    try:
        rows = []
        for name, command, cwd, memory_after in (
                ("firstframe", [yardstick], args.data, 0),
                (os.path.basename(program), [program], args.data, 5.0)):
            results, memory = measure(name, command, cwd, display, args.runs, args.timeout, scratch, memory_after)
            rows.append((name, results, memory))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"exec to first presented frame, {args.runs} runs each, seconds (median, min, max)")
    for name, results, memory in rows:
        for mode, times in results.items():
            print(f"  {name:14} {mode}: {statistics.median(times):.3f}  {min(times):.3f}  {max(times):.3f}")
        if memory:
            print(f"  {name:14} resident after 5 s: {memory.get('VmRSS', 0):.1f} MB "
                  f"({memory.get('RssAnon', 0):.1f} MB anonymous, {memory.get('RssFile', 0):.1f} MB mapped files)")


if __name__ == "__main__":
    main()
