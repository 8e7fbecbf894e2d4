#!/usr/bin/python3
"""Launch to first picture, step changes and peak memory of the real program.

    /usr/bin/python3 bench/launch_times.py build/app/velorn RESULT [--runs 5]
        [--window 800x600] [--steps 10] [--deformed] [--baseline SMALL_RESULT] [--verify]

Method. A private X server (Xvfb, 1920 x 1200) is started. Before each run the whole of
RESULT is read once, so that the page cache holds it (a machine may reclaim cached pages
between runs); the figures are those of a warm cache. Each run starts velorn on
RESULT with a fresh home folder and settings hive (the window WIDTHxHEIGHT at the top
left) and VELORN_PAINT_TIMES set, with which the program writes "velorn scene <ns>"
when it has painted the scene into the view's picture and "velorn shown <ns>" once the
window's picture has reached the X server and the server has handled it (a round trip
after the flush), ns the monotonic clock. The launch time is from just before the
program is started to the first "shown" after a "scene". Then the Down key is pressed
--steps times with xdotool (the program's window focused), each step change timed from
just before xdotool runs to the next "shown" after a "scene"; a result of n steps takes
at most n - 1 (the last step has no next one). The peak resident memory (VmHWM) of the
whole process is read once the first picture is shown, and again after the step
changes. Memory is in MB of 10^6 bytes.

--verify: the figures are checked on the screen itself. A first run, not counted, notes
for the first picture and for each step change a pixel that the new picture changes and
its new value; in the counted runs a second connection to the X server polls that pixel
from just before the program starts (or the key is pressed) until it takes that value,
and that time is printed beside the reported one.

RESULT is reached through a link in a temporary folder, so the property file that the
program writes beside it at the close stays out of the data folder. Unless --deformed
is given, a property file there asks for the undeformed shape: the large benchmark
results have no smooth displacement field, and drawn to scale they tangle the mesh into
long slivers (bench_scene's BM_PaintSceneDeformed measures that case). The other draw
settings are the program's defaults.

--baseline: a small result (examples/plate-with-hole.qvd) launched the same way: its
launch time is printed beside RESULT's, and its whole-process peak memory is subtracted
to give what RESULT adds. The mesh bytes of RESULT (its node and element blocks) are
read from its header, to compare the memory with.

--json FILE: the figures are also written to FILE (times in ms, memory in MB).

Needs Xvfb and xdotool (Debian: xvfb, xdotool), and libX11 for --verify.
"""
import argparse
import ctypes
import json
import os
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

PROPERTY_UNDEFORMED = """<?xml version="1.0" encoding="Shift_JIS" ?>
<QVDPROPERTY>
  <displacement>
    <fid>0</fid>
  </displacement>
</QVDPROPERTY>
"""


def read_layout(path):
    """Mesh bytes (node and element blocks) and step count of a result file, walking the
    records as the program's step scan does."""
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        data = f.read(1 << 16)
        pos = 5 + 4
        (n,) = struct.unpack_from("<i", data, pos)
        pos += 4 + max(n, 0)
        (items,) = struct.unpack_from("<i", data, pos)
        pos += 4
        for _ in range(items):
            (n,) = struct.unpack_from("<i", data, pos)
            pos += 4 + max(n, 0) + 8
        nodes, elements = struct.unpack_from("<ii", data, pos)
        f.seek(pos + 8 + nodes * 16)
        block = 0
        buffer = b""
        offset = 0
        for _ in range(elements):
            if offset + 4 > len(buffer):
                buffer = buffer[offset:] + f.read(1 << 20)
                offset = 0
            (count,) = struct.unpack_from("<i", buffer, offset)
            skip = 4 + 4 * max(count, 0)
            block += skip
            offset += skip
            while offset > len(buffer):
                more = f.read(1 << 20)
                if not more:
                    break
                offset -= len(buffer)
                buffer = more
        pos += 8 + nodes * 16 + block + 16
        steps = 0

        def long_at(at):
            f.seek(at)
            word = f.read(4)
            return struct.unpack("<i", word)[0] if len(word) == 4 else None

        while pos < size and pos <= 0x7FFFFFFF:
            name = long_at(pos + 8)
            if name is None:
                break
            at = pos + 12 + max(name, 0) + elements * 4
            for _ in range(items):
                count = long_at(at)
                if count is None:
                    break
                at += 4 + 8 * max(count, 0)
            else:
                if at <= size:
                    steps += 1
                    pos = at
                    continue
            break
        return nodes * 16 + block, steps


def warm(path):
    """Reads the whole file, so that the page cache holds it."""
    with open(path, "rb") as f:
        while f.read(1 << 23):
            pass


def start_display():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                              pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def write_hive(path, width, height):
    twips = struct.pack("<4i", 0, 0, width * 15, height * 15)
    with open(path, "w", encoding="utf-8") as f:
        f.write("Windows Registry Editor Version 5.00\n\n")
        f.write("[HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings]\n")
        f.write('"Restore Window Status"=dword:00000001\n')
        f.write('"Window State"=dword:00000000\n')
        f.write('"Window Pos"=hex:' + ",".join(f"{b:02x}" for b in twips) + "\n\n")


def peak_mb(pid):
    """Peak resident memory of the whole process, MB of 10^6 bytes (VmHWM is in KiB)."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024 / 1e6
    return 0.0


class Screen:
    """Pixels of the X server's screen, read through libX11 on a connection of its own."""

    class Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int)]

    def __init__(self, display):
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.POINTER(Screen.Image)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.POINTER(Screen.Image), ctypes.c_int, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.POINTER(Screen.Image)]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.display = x11.XOpenDisplay(display.encode())
        if not self.display:
            raise SystemExit("cannot open the display " + display)
        self.root = x11.XDefaultRootWindow(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)

    def grab(self, width, height):
        """The screen's pixels from the top left, width x height, as rows of 32-bit values."""
        image = self.x11.XGetImage(self.display, self.root, 0, 0, width, height, 0xFFFFFFFF, 2)
        try:
            pitch = image.contents.bytes_per_line
            data = ctypes.string_at(image.contents.data, pitch * height)
        finally:
            self.x11.XDestroyImage(image)
        return [struct.unpack_from(f"<{width}I", data, y * pitch) for y in range(height)]

    def pixel(self, x, y):
        image = self.x11.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)
        try:
            return self.x11.XGetPixel(image, 0, 0) & 0xFFFFFF
        finally:
            self.x11.XDestroyImage(image)


def changed_pixel(before, after, width, height):
    """A pixel the new picture changed, nearest the middle of the window, and its new
    value; None when none changed."""
    middle_x, middle_y = width // 2, height // 2
    best = None
    for y in range(0, height, 2):
        row_before, row_after = before[y], after[y]
        for x in range(0, width, 2):
            if (row_before[x] ^ row_after[x]) & 0xFFFFFF:
                distance = abs(x - middle_x) + abs(y - middle_y)
                if best is None or distance < best[0]:
                    best = (distance, x, y, row_after[x] & 0xFFFFFF)
    return None if best is None else best[1:]


class PixelWatch:
    """Polls one pixel on a thread of its own until it takes a value."""

    def __init__(self, display, target):
        self.target = target
        self.when = None
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.run, args=(display,), daemon=True)
        self.thread.start()

    def run(self, display):
        screen = Screen(display)
        try:
            x, y, value = self.target
            end = time.monotonic() + 60
            while not self.done.is_set() and time.monotonic() < end:
                if screen.pixel(x, y) == value:
                    self.when = time.monotonic_ns()
                    return
                time.sleep(0.0002)
        finally:
            screen.close()

    def result(self, timeout=5):
        """Monotonic ns when the pixel took its value; None when it did not."""
        self.thread.join(timeout)
        self.done.set()
        return self.when


class Program:
    """One run of velorn, reading its paint reports."""

    def __init__(self, velorn, result, display, window, deformed):
        self.folder = tempfile.TemporaryDirectory()
        home = self.folder.name
        link = os.path.join(home, os.path.basename(result))
        os.symlink(os.path.abspath(result), link)
        if not deformed:
            with open(link + ".property", "w", encoding="ascii") as f:
                f.write(PROPERTY_UNDEFORMED)
        hive = os.path.join(home, "user.reg")
        write_hive(hive, *window)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), VELORN_REGISTRY=hive,
                   QT_QPA_PLATFORM="xcb", DISPLAY=display, VELORN_PAINT_TIMES="1")
        self.display = display
        self.start = time.monotonic_ns()
        self.process = subprocess.Popen([velorn, link], stderr=subprocess.PIPE, env=env)
        self.pending = b""

    def next_picture(self, timeout=60):
        """Monotonic ns of the next picture shown after a scene was painted."""
        painted = False
        end = time.monotonic() + timeout
        while True:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                words = line.split()
                if len(words) == 3 and words[0] == b"velorn":
                    if words[1] == b"scene":
                        painted = True
                    elif words[1] == b"shown" and painted:
                        return int(words[2])
            left = end - time.monotonic()
            if left <= 0 or self.process.poll() is not None:
                raise SystemExit("velorn showed no picture")
            ready, _, _ = select.select([self.process.stderr], [], [], left)
            if ready:
                self.pending += os.read(self.process.stderr.fileno(), 4096)

    def press_down(self):
        env = dict(os.environ, DISPLAY=self.display)
        window = subprocess.run(["xdotool", "search", "--pid", str(self.process.pid), "--name", "velorn - "],
                                capture_output=True, text=True, env=env).stdout.split()
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=env, check=True)
        before = time.monotonic_ns()
        subprocess.run(["xdotool", "key", "Down"], env=env, check=True)
        return before

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.folder.cleanup()


def spread(values):
    return f"min {min(values):.0f}, median {statistics.median(values):.0f}, max {max(values):.0f}"


def learn_pixels(args, display, window, steps):
    """The pixel to watch and its new value for the first picture and each step change,
    from one run that waits for every picture to settle."""
    screen = Screen(display)
    width, height = window
    try:
        before = screen.grab(width, height)
        program = Program(args.velorn, args.result, display, window, args.deformed)
        targets = []
        try:
            program.next_picture()
            for step in range(steps + 1):
                if step > 0:
                    program.press_down()
                    program.next_picture()
                time.sleep(0.5)
                after = screen.grab(width, height)
                targets.append(changed_pixel(before, after, width, height))
                before = after
        finally:
            program.close()
        return targets
    finally:
        screen.close()


def watch(display, target):
    return PixelWatch(display, target) if target else None


def on_screen(watcher, start):
    if watcher is None:
        return None
    when = watcher.result()
    return None if when is None else (when - start) / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("velorn")
    parser.add_argument("result")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--window", default="800x600")
    parser.add_argument("--steps", type=int, default=10)
    parser.add_argument("--deformed", action="store_true")
    parser.add_argument("--baseline")
    parser.add_argument("--verify", action="store_true")
    parser.add_argument("--json")
    args = parser.parse_args()
    window = tuple(int(v) for v in args.window.split("x"))
    mesh, step_count = read_layout(args.result)
    mesh /= 1e6
    steps = max(0, min(args.steps, step_count - 1))
    if steps < args.steps:
        print(f"the result has {step_count} steps: {steps} step changes per run")

    server, display = start_display()
    try:
        targets = learn_pixels(args, display, window, steps) if args.verify else []
        baseline_peaks, baseline_launches = [], []
        if args.baseline:
            for _ in range(3):
                warm(args.baseline)
                program = Program(args.velorn, args.baseline, display, window, args.deformed)
                baseline_launches.append((program.next_picture() - program.start) / 1e6)
                baseline_peaks.append(peak_mb(program.process.pid))
                program.close()
        launches, steps_ms, first_peaks, step_peaks = [], [], [], []
        screen_launches, screen_steps = [], []
        for run in range(args.runs):
            warm(args.result)
            watcher = watch(display, targets[0] if targets else None)
            program = Program(args.velorn, args.result, display, window, args.deformed)
            shown = program.next_picture()
            launches.append((shown - program.start) / 1e6)
            seen = on_screen(watcher, program.start)
            first_peaks.append(peak_mb(program.process.pid))
            times, seen_steps = [], []
            for k in range(steps):
                watcher = watch(display, targets[k + 1] if targets else None)
                before = program.press_down()
                times.append((program.next_picture() - before) / 1e6)
                seen_steps.append(on_screen(watcher, before))
            step_peaks.append(peak_mb(program.process.pid))
            steps_ms.extend(times)
            program.close()
            line = (f"run {run + 1}: first picture {launches[-1]:.0f} ms, step changes "
                    + " ".join(f"{t:.0f}" for t in times) + f" ms, peak {first_peaks[-1]:.1f} / {step_peaks[-1]:.1f} MB")
            if args.verify:
                def text(v):
                    return "-" if v is None else f"{v:.0f}"
                line += (f"; on the screen: first picture {text(seen)} ms, step changes "
                         + " ".join(text(v) for v in seen_steps) + " ms")
                if seen is not None:
                    screen_launches.append(seen)
                screen_steps.extend(v for v in seen_steps if v is not None)
            print(line, flush=True)
    finally:
        server.terminate()
        server.wait()

    print(f"launch to first picture: {spread(launches)} ms over {args.runs} runs")
    if baseline_launches:
        small = statistics.median(baseline_launches)
        print(f"the small result's launch: {spread(baseline_launches)} ms; the result's median launch is "
              f"{statistics.median(launches) / small:.2f} x the small result's")
    if steps_ms:
        print(f"step change: {spread(steps_ms)} ms over {len(steps_ms)} changes")
    if args.verify:
        if screen_launches:
            print(f"on the screen, launch to first picture: {spread(screen_launches)} ms "
                  f"({len(screen_launches)} of {args.runs} confirmed)")
        if screen_steps:
            print(f"on the screen, step change: {spread(screen_steps)} ms "
                  f"({len(screen_steps)} of {len(steps_ms)} confirmed)")
    print(f"mesh bytes of the file: {mesh:.1f} MB; {step_count} steps")
    first = statistics.median(first_peaks)
    print(f"peak memory of the whole process at the first picture: {spread(first_peaks)} MB "
          f"(median {first / mesh:.2f} x the mesh bytes); after the step changes: {spread(step_peaks)} MB")
    if baseline_peaks:
        small = min(baseline_peaks)
        added = first - small
        after = max(step_peaks) - small
        print(f"the small result's whole process: {small:.1f} MB; the result adds {added:.1f} MB at the first "
              f"picture ({added / mesh:.2f} x its mesh bytes), {after:.1f} MB after the step changes "
              f"({after / mesh:.2f} x)")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({"launch_ms": launches, "baseline_launch_ms": baseline_launches, "step_ms": steps_ms,
                       "screen_launch_ms": screen_launches, "screen_step_ms": screen_steps,
                       "first_peak_mb": first_peaks, "step_peak_mb": step_peaks,
                       "baseline_peak_mb": min(baseline_peaks) if baseline_peaks else None,
                       "mesh_mb": mesh, "steps": step_count}, f, indent=1)


if __name__ == "__main__":
    sys.exit(main())
