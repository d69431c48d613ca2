#!/usr/bin/env bash
# Five (or $2) interleaved rounds of bench/firstrun against its peers (SciPy's
# pdist, pandas' read_csv, R's eigen, numpy's fft), each
# computation in a fresh process, one thread each:
#   bash tests/reference/firstrun.sh <build dir> [rounds]
set -euo pipefail
build=$1
rounds=${2:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
here=$(dirname "$0")
/usr/bin/python3 "$here/firstrun_peers.py" write "$dir"
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
for what in euclidean open eigen fft; do
  case $what in
    euclidean) args=("$dir/numlib_bench_dist.bin") ;;
    open) args=("$dir/orvo_bench_textimport.txt") ;;
    eigen) args=("$dir/eigen1000.bin" 1000) ;;
    fft) args=("$dir/fft2pow20.bin") ;;
  esac
  orvo=() peer=()
  for ((r = 0; r < rounds; r++)); do
    orvo+=("$("$build/bench/firstrun" "$what" "${args[@]}")")
    if [ "$what" = eigen ]; then
      peer+=("$(Rscript "$here/firstrun_eigen.R" "${args[@]}")")
    else
      peer+=("$(/usr/bin/python3 "$here/firstrun_peers.py" "$what" "${args[@]}")")
    fi
  done
  /usr/bin/python3 - "$what" "${orvo[*]}" "${peer[*]}" <<'PY'
import statistics, sys
what, o, p = sys.argv[1], [float(v) for v in sys.argv[2].split()], [float(v) for v in sys.argv[3].split()]
r = [a / b for a, b in zip(o, p)]
f = lambda v: f"min {min(v):.4f} median {statistics.median(v):.4f} max {max(v):.4f}"
print(f"{what}: orvo {f(o)} | peer {f(p)} | ratio {f(r)}")
PY
done
