#!/bin/sh
# The XML engine against libxml2: builds the benchmarks (native, -O2, no
# sanitizers), generates a 38 MB Lenex-like result file, runs tv_bench over
# it, times `xmllint --noout` (libxml2's full parse) on the same file, and
# reports the ratio of the parse times.
#   bench/xml_bench.sh [extra tv_bench arguments]
set -eu
cd "$(dirname "$0")/.."
for tool in xmllint python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "bench: $tool is missing" >&2; exit 1; }
done
# (-Wno-maybe-uninitialized: base/mem/sort.cpp draws a false warning without the
# sanitizers.)
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_SANITIZE=OFF -DTV_BENCH=ON \
    -DCMAKE_CXX_FLAGS=-Wno-maybe-uninitialized >/dev/null
cmake --build build/bench --target tv_bench >/dev/null
export TV_BENCH_LENEX="$PWD/build/bench/lenex-bench.lef"
build/bench/bench/tv_bench --benchmark_filter=BM_Xml --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out=build/bench/xml.json \
    --benchmark_out_format=json "$@"
file=$TV_BENCH_LENEX
echo "file: $file ($(wc -c < "$file") bytes)"

python3 - "$file" <<'PY'
import json, subprocess, sys, time
path = sys.argv[1]
runs = []
for _ in range(5):
    t = time.perf_counter()
    subprocess.run(["xmllint", "--noout", path], check=True)
    runs.append(time.perf_counter() - t)
lint = min(runs) * 1000
bench = json.load(open("build/bench/xml.json"))["benchmarks"]
ours = {b["run_name"]: b["real_time"] for b in bench if b.get("aggregate_name") == "median"}
print(f"xmllint --noout: {lint:.1f} ms (best of 5; ours: median of 5)")
for name in ("BM_XmlParse/1", "BM_XmlParse/0"):
    if name in ours:
        print(f"{name}: {ours[name]:.1f} ms, ratio to xmllint {ours[name] / lint:.2f}")
PY
