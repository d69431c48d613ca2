#!/usr/bin/env bash
# Interleaved rounds (three, or $2) of bench/clustering_timing against its
# peers in tests/reference/bench_clustering.py (SciPy's pdist, scikit-learn's
# PCA and KMeans), each computation in a fresh process on one thread, at the
# usual size and at ten times it:
#   bash tests/reference/bench_largetables.sh <build dir> [rounds]
# Prints per case the median seconds and peak resident sizes of both and the
# ratio of each round's pair (min, median, max).
set -euo pipefail
build=$1
rounds=${2:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
here=$(dirname "$0")
timing=$build/bench/clustering_timing
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
"$timing" gen "$dir/e2k.bin" 2000 50 5 1
"$timing" gen "$dir/e20k.bin" 20000 50 5 1
"$timing" gen "$dir/p20k.bin" 20000 50 5 2
"$timing" gen "$dir/p200k.bin" 200000 50 5 2
"$timing" gen "$dir/k100k.bin" 100000 10 8 3
"$timing" gen "$dir/k1m.bin" 1000000 10 8 3
# Lloyd from rows 1..9 of eight clusters: hundreds of passes.
cases=("euclidean e2k 2000 50" "euclidean e20k 20000 50" "pca p20k 20000 50" "pca p200k 200000 50"
  "kmeans k100k 100000 10 9" "kmeans k1m 1000000 10 9")
for c in "${cases[@]}"; do
  read -r what file rows cols k <<<"$c"
  args=("$what" "$dir/$file.bin" "$rows" "$cols" ${k:+"$k"})
  orvo=() peer=()
  for ((r = 0; r < rounds; r++)); do
    orvo+=("$("$timing" "${args[@]}")")
    peer+=("$(/usr/bin/python3 "$here/bench_clustering.py" "${args[@]}")")
  done
  /usr/bin/python3 - "$c" "$(printf '%s\n' "${orvo[@]}")" "$(printf '%s\n' "${peer[@]}")" <<'PY'
import re, statistics, sys
case, o, p = sys.argv[1], sys.argv[2].splitlines(), sys.argv[3].splitlines()
secs = lambda lines: [float(re.search(r": ([0-9.]+) s", l).group(1)) for l in lines]
peak = lambda lines: statistics.median(float(re.search(r"peak ([0-9.]+) MB", l).group(1)) for l in lines)
so, sp = secs(o), secs(p)
r = [a / b for a, b in zip(so, sp)]
print(f"{case}: orvo {statistics.median(so):.3f} s, {peak(o):.0f} MB | peer {statistics.median(sp):.3f} s, "
      f"{peak(p):.0f} MB | ratio min {min(r):.3f} median {statistics.median(r):.3f} max {max(r):.3f}")
PY
done
