#!/usr/bin/env python3
"""CPU use of the running program at rest, on a virtual display.

Starts the optimised BriskoVelmar in data/ under one Xvfb server, with fresh
user folders holding one player past the adventure's first level (written by
the build's tools/restprofile), clicks the loading screen's "Play Now", and
samples the share of one core the process uses (user + system time from /proc
over wall time) while the main menu stands with the pointer still; then it
opens Quick Play's first level, passes its welcome and the character choice,
and samples again while the board waits for the shot.

    tools/startup/restcpu.py [--build build/play] [--samples 5] [--seconds 20]

Goals: at most 15 % of one core on the menu, at most 30 % during play.
"""

import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from measure import ROOT, start_display, user_folders

TITLE = b"Brisko Velmar Premor 1.0"
MENU_GOAL = 15.0
PLAY_GOAL = 30.0


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, up to the row length."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Pointer:
    """The X server's pointer, moved and clicked through XTest, in the program window's coordinates."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                        ctypes.POINTER(ctypes.c_uint)]
        self.x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                   ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            sys.exit("restcpu: cannot open the virtual display")
        self.left = self.top = None

    def find_window(self, timeout):
        """Waits for the program's window and takes its place on the screen."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.x11.XSync(self.display, 0)
            root = self.x11.XDefaultRootWindow(self.display)
            root_out, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            if self.x11.XQueryTree(self.display, root, ctypes.byref(root_out), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
                windows = [children[i] for i in range(count.value)]
                if children:
                    self.x11.XFree(children)
                for window in windows:
                    name = ctypes.c_char_p()
                    if self.x11.XFetchName(self.display, window, ctypes.byref(name)) and name.value:
                        if name.value == TITLE:
                            x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
                            self.x11.XTranslateCoordinates(self.display, window, root, 0, 0, ctypes.byref(x),
                                                           ctypes.byref(y), ctypes.byref(child))
                            self.left, self.top = x.value, y.value
                            return True
            time.sleep(0.2)
        return False

    def capture(self):
        """The window's 800 by 600 pixels as they are on the screen, every fourth one of every fourth row."""
        root = self.x11.XDefaultRootWindow(self.display)
        image = self.x11.XGetImage(self.display, root, self.left, self.top, 800, 600, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            sys.exit("restcpu: cannot read the screen")
        stride = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, stride * 600)
        self.x11.XDestroyImage(image)
        return [data[y * stride + 16 * x:y * stride + 16 * x + 3] for y in range(0, 600, 4) for x in range(200)]

    @staticmethod
    def changed(before, after):
        return sum(a != b for a, b in zip(before, after)) / len(before)

    def click_until_changed(self, x, y, share, timeout):
        """Waits for the picture to stand (the loading screen's opening moves most of it), then clicks until at
        least `share` of the window's pixels change: a screen that is still loading takes no click. False when
        they did not within `timeout` seconds."""
        end = time.monotonic() + timeout
        before = self.capture()
        while time.monotonic() < end:
            time.sleep(1.0)
            now = self.capture()
            standing = self.changed(before, now) < 0.1
            before = now
            if not standing:
                continue
            self.click(x, y)
            time.sleep(1.5)
            after = self.capture()
            if self.changed(before, after) >= share:
                return True
            before = after
        return False

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, self.left + x, self.top + y, 0)
        self.x11.XFlush(self.display)

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.15)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.1)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.15)
        self.move(790, 590)


def cpu_seconds(pid):
    """User + system time of the process so far."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def sample(pid, seconds):
    """Share of one core, in %, over the next `seconds`."""
    cpu, wall = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - cpu) / (time.monotonic() - wall)


def samples(pid, count, seconds):
    return [sample(pid, seconds) for _ in range(count)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "play"), help="build folder of BriskoVelmar")
    parser.add_argument("--data", default=os.path.join(ROOT, "data"), help="the folder it starts in")
    parser.add_argument("--samples", type=int, default=5, help="samples of each state")
    parser.add_argument("--seconds", type=float, default=20.0, help="length of one sample")
    parser.add_argument("--settle", type=float, default=5.0, help="seconds to wait before sampling a state")
    parser.add_argument("--menu-only", action="store_true", help="sample the main menu only")
    args = parser.parse_args()

    program = os.path.abspath(os.path.join(args.build, "BriskoVelmar"))
    player = os.path.abspath(os.path.join(args.build, "tools", "restprofile"))
    for path in (program, player):
        if not os.access(path, os.X_OK):
            sys.exit(f"restcpu: {path} is not built (build the targets BriskoVelmar and restprofile)")

    server, display = start_display()
    scratch = tempfile.mkdtemp(prefix="kova-restcpu-")
    folders = user_folders(scratch)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", **folders)
    game = None
    rows = []
    try:
        subprocess.run([player, os.path.join(folders["XDG_DATA_HOME"], "Quorin Games", "BriskoVelmar")], check=True)
        game = subprocess.Popen([program], cwd=args.data, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pointer = Pointer(display)
        if not pointer.find_window(60):
            sys.exit("restcpu: the program's window did not show")
        # Loading, then the loading screen's "Play Now": the main menu replaces most of the picture.
        if not pointer.click_until_changed(288 + 100, 504 + 10, 0.5, 120):
            sys.exit("restcpu: the loading screen did not hand over to the main menu")
        time.sleep(args.settle)
        rows.append(("main menu", MENU_GOAL, samples(game.pid, args.samples, args.seconds)))
        if not args.menu_only:
            # Quick Play, the first level's slot, the welcome's "Ok", the character choice's "Play Now!".
            for x, y, pause in ((640, 195, 4), (140, 170, 4), (400, 357, 3), (476, 540, 5)):
                pointer.click(x, y)
                time.sleep(pause)
            rows.append(("during play", PLAY_GOAL, samples(game.pid, args.samples, args.seconds)))
        if game.poll() is not None:
            sys.exit("restcpu: the program ended while being measured")
    finally:
        if game is not None and game.poll() is None:
            game.send_signal(signal.SIGTERM)
            try:
                game.wait(timeout=10)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"share of one core at rest, {args.samples} samples of {args.seconds:g} s (median, min, max; goal)")
    for name, goal, values in rows:
        print(f"  {name:12} {statistics.median(values):5.1f} %  {min(values):5.1f}  {max(values):5.1f}"
              f"   goal <= {goal:g} %")


if __name__ == "__main__":
    main()
