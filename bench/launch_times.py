#!/usr/bin/python3
"""Launch to first picture, step changes and peak memory of the real program.

    /usr/bin/python3 bench/launch_times.py build/app/velorn RESULT [--runs 5]
        [--window 800x600] [--steps 10] [--deformed] [--baseline SMALL_RESULT]

Method. A private X server (Xvfb, 1920 x 1200) is started. Before each run the whole of
RESULT is read once, so that the page cache holds it (a machine may reclaim cached pages
between runs); the figures are those of a warm cache. Each run starts velorn on
RESULT with a fresh home folder and settings hive (the window WIDTHxHEIGHT at the top
left) and VELORN_PAINT_TIMES set, with which the program writes "velorn scene <ns>"
when it has painted the scene into the view's picture and "velorn shown <ns>" when the
view has put its picture on the window, ns the monotonic clock. The launch time is from
just before the program is started to the first "shown" after a "scene". Then the Down
key is pressed --steps times with xdotool (the program's window focused), each step
change timed from just before xdotool runs to the next "shown" after a "scene". The peak
resident memory (VmHWM) is read once the first picture is shown, and again after the
step changes.

RESULT is reached through a link in a temporary folder, so the property file that the
program writes beside it at the close stays out of the data folder. Unless --deformed
is given, a property file there asks for the undeformed shape: the large benchmark
results have no smooth displacement field, and drawn to scale they tangle the mesh into
long slivers (bench_scene's BM_PaintSceneDeformed measures that case). The other draw
settings are the program's defaults.

--baseline: a small result (examples/plate-with-hole.qvd) launched the same way; its
peak memory is subtracted to give what RESULT adds. The mesh bytes of RESULT (its node
and element blocks) are read from its header, to compare the memory with.

Needs Xvfb and xdotool (Debian: xvfb, xdotool).
"""
import argparse
import os
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import time

PROPERTY_UNDEFORMED = """<?xml version="1.0" encoding="Shift_JIS" ?>
<QVDPROPERTY>
  <displacement>
    <fid>0</fid>
  </displacement>
</QVDPROPERTY>
"""


def mesh_bytes(path):
    """Bytes of the node and element blocks of a result file."""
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
        return nodes * 16 + block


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
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("velorn")
    parser.add_argument("result")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--window", default="800x600")
    parser.add_argument("--steps", type=int, default=10)
    parser.add_argument("--deformed", action="store_true")
    parser.add_argument("--baseline")
    args = parser.parse_args()
    window = tuple(int(v) for v in args.window.split("x"))

    server, display = start_display()
    try:
        baseline = None
        if args.baseline:
            peaks = []
            for _ in range(3):
                warm(args.baseline)
                program = Program(args.velorn, args.baseline, display, window, args.deformed)
                program.next_picture()
                peaks.append(peak_mb(program.process.pid))
                program.close()
            baseline = min(peaks)
        launches, steps, first_peaks, step_peaks = [], [], [], []
        for run in range(args.runs):
            warm(args.result)
            program = Program(args.velorn, args.result, display, window, args.deformed)
            shown = program.next_picture()
            launches.append((shown - program.start) / 1e6)
            first_peaks.append(peak_mb(program.process.pid))
            times = []
            for _ in range(args.steps):
                before = program.press_down()
                times.append((program.next_picture() - before) / 1e6)
            step_peaks.append(peak_mb(program.process.pid))
            steps.extend(times)
            program.close()
            print(f"run {run + 1}: first picture {launches[-1]:.0f} ms, step changes "
                  + " ".join(f"{t:.0f}" for t in times) + f" ms, peak {first_peaks[-1]:.0f} / {step_peaks[-1]:.0f} MB")
    finally:
        server.terminate()
        server.wait()

    print(f"launch to first picture: best {min(launches):.0f} ms, median {statistics.median(launches):.0f} ms")
    if steps:
        print(f"step change: best {min(steps):.0f} ms, median {statistics.median(steps):.0f} ms")
    mesh = mesh_bytes(args.result) / 1e6
    print(f"mesh bytes of the file: {mesh:.1f} MB")
    print(f"peak memory at the first picture: {min(first_peaks):.0f} MB; after the step changes: {max(step_peaks):.0f} MB")
    if baseline is not None:
        added = max(step_peaks) - baseline
        print(f"the small result's peak: {baseline:.0f} MB; the result adds {added:.0f} MB, "
              f"{added / mesh:.2f} x its mesh bytes")


if __name__ == "__main__":
    sys.exit(main())
