#!/usr/bin/env bash
# Times our message document (the display job's work, no viewer) against
# "w3m -dump" on the same 1 MB plain body and 500 KB HTML newsletter, warm,
# best of three, and prints ours/w3m; then the link scanner at 0.5 to 4 MB,
# whose time per megabyte should stay flat.
set -euo pipefail
build=${1:-build}
command -v w3m >/dev/null || { echo "w3m is missing (apt-get install w3m)"; exit 1; }
exec /usr/bin/python3 - "$build" <<'PY'
import csv, io, subprocess, sys, tempfile, time
build = sys.argv[1]
tool = f"{build}/bench/RenderBench"
out = subprocess.run([tool, "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=false",
                      "--benchmark_format=csv"], capture_output=True, text=True, check=True).stdout
best = {}
for row in csv.reader(io.StringIO(out[out.index("name,"):])):
    if not row or row[0] == "name" or "_mean" in row[0] or "_median" in row[0] or "_stddev" in row[0] or "_cv" in row[0]:
        continue
    name = row[0]
    best[name] = min(best.get(name, float("inf")), float(row[3]))  # cpu_time in ms
with tempfile.TemporaryDirectory() as work:
    subprocess.run([tool, "--write-inputs", work], check=True)
    for label, arg, path, kind in (("1 MB plain", 0, "plain.txt", "text/plain"),
                                   ("500 KB HTML", 1, "newsletter.html", "text/html")):
        runs = []
        for _ in range(4):  # the first run warms the cache
            start = time.perf_counter()
            subprocess.run(["w3m", "-dump", "-T", kind, f"{work}/{path}"], stdout=subprocess.DEVNULL, check=True)
            runs.append((time.perf_counter() - start) * 1000)
        theirs = min(runs[1:])
        mine = best[f"DocumentBuild/{arg}"]
        print(f"{label}: ours {mine:.1f} ms, w3m {theirs:.1f} ms, ours/w3m {mine / theirs:.3f}")
for size in (512 << 10, 1 << 20, 2 << 20, 4 << 20):
    ms = best[f"Linkify/{size}"]
    print(f"LinkifyLines {size / 1048576:.1f} MB: {ms:.1f} ms, {ms / (size / 1048576):.1f} ms/MB")
PY
