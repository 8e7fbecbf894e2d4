#!/usr/bin/env bash
# Runs every benchmark and prints one table of the figures against their goals.
# Installs what the benchmarks need (Debian's python3-matplotlib, xvfb, xdotool), builds
# Release in build-release, makes the large results there (bench/data; the history
# result takes about 2.1 GB and the million-step one about 110 MB, made on the first run
# and kept) and writes each program's figures to build-release/bench-results. Figures are
# wall-clock: run it on a quiet machine. Debian's /usr/bin/python3 is used throughout
# (matplotlib is installed for it).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
missing=()
for p in python3-matplotlib xvfb xdotool; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
python=/usr/bin/python3

build=build-release
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELORN_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j4 --target velorn bench_model bench_scene bench_history bench_graph bench_help \
  bench_properties bench_steps

out="$build/bench-results"
mkdir -p "$out"
data="$build/bench/data"
echo "machine: $(nproc) cores; $(uptime)"

run() { # run <name> [benchmark arguments...]: one program, its figures as JSON
  local name=$1
  shift
  echo "== $name"
  "$build/bench/$name" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@"
}
# bench_scene makes the 2,000,000-triangle result that launch_times opens.
run bench_scene
run bench_model
run bench_history
run bench_graph
run bench_help
run bench_properties
run bench_steps

large="$data/large-1001x1001-10.qvd"
echo "== launch_times (1920 x 1080, the large result beside the bundled example)"
"$python" bench/launch_times.py "$build/app/velorn" "$large" --window 1920x1080 --runs 5 --steps 9 \
  --baseline examples/plate-with-hole.qvd --verify --json "$out/launch_times.json"

echo "load after the runs: $(uptime)"
"$python" - "$out" <<'EOF'
import json
import os
import statistics
import sys

out = sys.argv[1]


def benchmarks(name):
    with open(os.path.join(out, name + ".json"), encoding="utf-8") as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"]}


def spread(values):
    return f"{min(values):.0f} / {statistics.median(values):.0f} / {max(values):.0f}"


launch = json.load(open(os.path.join(out, "launch_times.json"), encoding="utf-8"))
scene = benchmarks("bench_scene")
history = benchmarks("bench_history")
steps = benchmarks("bench_steps")
rows = []
small = statistics.median(launch["baseline_launch_ms"])
large = statistics.median(launch["launch_ms"])
rows.append(("launch to first picture, large result (ms, min/median/max)",
             f"{spread(launch['launch_ms'])}; example {spread(launch['baseline_launch_ms'])}; "
             f"{large / small:.2f} x", "<= 2 x the example's", large <= 2 * small))
if launch["screen_launch_ms"]:
    rows.append(("  the same seen on the screen (ms)", spread(launch["screen_launch_ms"]), "", None))
step = statistics.median(launch["step_ms"])
rows.append(("step change at 1920 x 1080 (ms)", spread(launch["step_ms"]), "< 100 median", step < 100))
if launch["screen_step_ms"]:
    rows.append(("  the same seen on the screen (ms)", spread(launch["screen_step_ms"]), "", None))
mesh = launch["mesh_mb"]
first = statistics.median(launch["first_peak_mb"])
added = first - launch["baseline_peak_mb"]
rows.append(("peak memory at the first picture, whole process (MB)",
             f"{first:.1f} = {first / mesh:.2f} x the mesh's {mesh:.1f} MB", "<= 3.5 x", first <= 3.5 * mesh))
rows.append(("  of which the result adds (MB)", f"{added:.1f} = {added / mesh:.2f} x the mesh", "", None))
for grid, triangles in ((317, "200 k"), (1001, "2 M")):
    b = scene.get(f"BM_PaintAgainstMatplotlib/{grid}/iterations:{15 if grid == 317 else 5}/real_time")
    if not b or "x_matplotlib" not in b:
        rows.append((f"paint at {triangles} triangles vs matplotlib", "not run", ">= 20 x median", False))
        continue
    rows.append((f"paint at {triangles} triangles vs matplotlib (x, pairs)",
                 f"{b['x_min']:.1f} / {b['x_matplotlib']:.1f} / {b['x_max']:.1f} "
                 f"({b['velorn_ms']:.1f} vs {b['matplotlib_ms']:.0f} ms)", ">= 20 x median", b["x_matplotlib"] >= 20))
for name, b in sorted(history.items()):
    if name.startswith("BM_HistoryByReader"):
        picks = "10 elements" if "elements:1" in name else "10 nodes"
        standard = "against the standard step" if "standard:1" in name else "no standard step"
        rows.append((f"history of {picks}, {standard}, 500 steps (ms)",
                     f"{b['real_time']:.0f} vs {b['loadstep_ms']:.0f} loading the steps = {b['x_faster']:.0f} x; "
                     f"{b['nodes']:.0f} nodes, {b['elements']:.0f} elements", "", None))
for name, figure in (("BM_HistoryGraph", "history graph of 2 nodes"), ("BM_RangeScan", "slide show's range scan")):
    b = next((b for n, b in steps.items() if n.startswith(name + "/")), None)
    if not b:
        rows.append((f"{figure}, 1,000,000 steps", "not run", "<= 3 x reading them", False))
        continue
    rows.append((f"{figure}, 1,000,000 steps (ms)",
                 f"{b['real_time']:.0f} vs {b['read_ms']:.0f} reading them = {b['x_read']:.2f} x",
                 "<= 3 x reading them", b["x_read"] <= 3))

width = max(len(r[0]) for r in rows)
middle = max(len(r[1]) for r in rows)
print()
print(f"{'figure':{width}}  {'measured':{middle}}  goal")
for figure, measured, goal, met in rows:
    verdict = "" if met is None else ("met" if met else "NOT MET")
    print(f"{figure:{width}}  {measured:{middle}}  {goal} {verdict}".rstrip())
EOF
