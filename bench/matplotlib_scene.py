#!/usr/bin/python3
"""The scene of bench_scene drawn by matplotlib, for the side-by-side benchmark.

Run by bench_scene (BM_PaintAgainstMatplotlib) with Debian's python3-matplotlib:
    /usr/bin/python3 bench/matplotlib_scene.py <folder>
<folder> holds what the benchmark wrote: nodes.f64 (x, y pairs), triangles.i32 (three
0-based node indexes each), values.f32 (one per node) and window.f64 (left, right,
bottom, top of the model window). The picture: 20 filled bands of equal width between
the smallest and largest value (tricontourf), every triangle side as a line (triplot),
drawn by the Agg backend into 1920 x 1080 pixels (fig.canvas.draw). The triangulation
and its edges are made before the clock starts. Prints "ready" once it is set up; then
draws once for each line "draw" read from the standard input and prints the time of that
drawing in milliseconds, so that the benchmark can take its own paints in turn with these.
"""
import os
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.tri as mtri  # noqa: E402
import numpy as np  # noqa: E402


def main():
    folder = sys.argv[1]
    xy = np.fromfile(os.path.join(folder, "nodes.f64"), dtype="<f8").reshape(-1, 2)
    triangles = np.fromfile(os.path.join(folder, "triangles.i32"), dtype="<i4").reshape(-1, 3)
    values = np.fromfile(os.path.join(folder, "values.f32"), dtype="<f4")
    left, right, bottom, top = np.fromfile(os.path.join(folder, "window.f64"), dtype="<f8")

    triangulation = mtri.Triangulation(xy[:, 0], xy[:, 1], triangles)
    triangulation.edges  # made and kept by the triangulation
    triangulation.get_cpp_triangulation()
    levels = np.linspace(float(values.min()), float(values.max()), 21)

    fig = plt.figure(figsize=(19.2, 10.8), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    print("ready", flush=True)
    for line in sys.stdin:
        if line.strip() != "draw":
            break
        ax.cla()
        ax.set_axis_off()
        start = time.perf_counter()
        ax.tricontourf(triangulation, values, levels=levels, cmap="jet")
        ax.triplot(triangulation, color="black", linewidth=0.5)
        ax.set_xlim(left, right)
        ax.set_ylim(bottom, top)
        ax.set_aspect("equal")
        fig.canvas.draw()
        print(f"{(time.perf_counter() - start) * 1000:.3f}", flush=True)


if __name__ == "__main__":
    main()
