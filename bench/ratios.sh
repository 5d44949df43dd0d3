#!/usr/bin/env bash
# Runs intro-bench (JSON output, the median of 5 repetitions) and prints each
# figure in nanoseconds and as a multiple of the floor: a clear of the whole
# 64,000-byte virtualScreen plus one copy of every byte a loop frame moves
# (35 rows of 280: band, separator lines, reflection; the 6,080-byte window
# strip in and out). Goal: a whole loop frame at most 3 times the floor.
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
median = {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
floor = median["BM_Floor"]
print(f"{'benchmark':34} {'ns':>9} {'x floor':>8}")
for name, ns in median.items():
    print(f"{name[3:]:34} {ns:9.0f} {ns / floor:8.2f}")
worst = max(v for k, v in median.items() if k.startswith("BM_LoopFrame"))
print(f"\nwhole loop frame (worst case) / floor: {worst / floor:.2f} (goal: at most 3)")
PY
