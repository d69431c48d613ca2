#!/usr/bin/env bash
# DBSCAN on 2-D coordinates against dbscan::dbscan (k-d tree, with kNNdist for
# the k-distances), one thread, each run in a fresh process: ROUNDS (default 7)
# interleaved rounds at 5,000 and 10,000 points, for the sparse setting
# (eps 0.3, MinPts 4) and the dense one (eps 1.2, MinPts 10, about ten times
# the neighbours). Compares the seconds each program reports for the call:
#   bash tests/reference/bench_dbscan.sh <build dir> [rounds]
set -euo pipefail
build=$1
rounds=${2:-7}
here=$(dirname "$0")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
echo "load: $(cut -d' ' -f1-3 /proc/loadavg); transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled)"
for rows in 5000 10000; do
  "$build/bench/clustering_timing" gen "$dir/t$rows.bin" "$rows" 2 5 1
  for setting in "0.3 4" "1.2 10"; do
    read -r eps minpts <<<"$setting"
    orvo=() peer=()
    for ((r = 0; r < rounds; r++)); do
      line=$("$build/bench/clustering_timing" dbscan "$dir/t$rows.bin" "$rows" 2 "$eps" "$minpts")
      orvo+=("$(sed -E 's/.*: ([0-9.]+) s,.*/\1/' <<<"$line")")
      line=$(Rscript "$here/bench_clustering.R" dbscan "$dir/t$rows.bin" "$rows" 2 "$eps" "$minpts")
      peer+=("$(sed -E 's/.*: ([0-9.]+) s,.*/\1/' <<<"$line")")
    done
    /usr/bin/python3 - "$rows eps $eps MinPts $minpts" "${orvo[*]}" "${peer[*]}" <<'PY'
import statistics, sys
what, o, p = sys.argv[1], [float(v) for v in sys.argv[2].split()], [float(v) for v in sys.argv[3].split()]
r = [a / b for a, b in zip(o, p) if b > 0]
f = lambda v: f"min {min(v):.4f} median {statistics.median(v):.4f} max {max(v):.4f}"
print(f"{what}: orvo {f(o)} | peer {f(p)} | ratio {f(r)}")
PY
  done
done
