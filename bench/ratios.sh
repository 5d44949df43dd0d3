#!/usr/bin/env bash
# Runs intro-bench (JSON output, the median of 5 repetitions) and prints each
# figure in nanoseconds and as a multiple of the floor: a clear of the
# virtualScreen rows the scroller must clear (46-68, 7,360 bytes) plus one
# copy of every byte a loop frame moves (35 rows of 280: band, separator
# lines, reflection; the 6,080-byte window strip in and out). The loop-frame
# cases time the floor beside every frame in the same run (their x_floor), and
# beside it the floor with a clear of the whole 64,000 bytes, the floor before
# the scroller cleared only its rows (x whole clear); the other figures are
# against the separate BM_Floor. Goal: a whole loop frame at most 3 times the
# floor.
# Usage: bench/ratios.sh [INTRO_BENCH] [extra benchmark options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/ci/bench/intro-bench}
shift || true
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 --benchmark_format=json --benchmark_out_format=json \
  --benchmark_out="$json" "$@" > /dev/null
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
medians = [r for r in runs if r.get("aggregate_name") == "median"]
floor = next(r["real_time"] for r in medians if r["run_name"] == "BM_Floor")
print(f"{'benchmark':34} {'ns':>9} {'x floor':>8} {'x whole clear':>14}")
beside = {}
for r in medians:
    name = r["run_name"].split("/")[0]
    ratio = r.get("x_floor", r["real_time"] / floor)
    if "x_floor" in r:
        beside[name] = ratio
    whole = f"{r['x_whole_clear']:14.2f}" if "x_whole_clear" in r else ""
    print(f"{name[3:]:34} {r['real_time']:9.0f} {ratio:8.2f} {whole}")
worst = max(beside.items(), key=lambda kv: kv[1])
print(f"\nwhole loop frame (worst case, {worst[0][3:]}) / its floor beside it: {worst[1]:.2f}"
      " (goal: at most 3)")
PY
