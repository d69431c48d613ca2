#!/usr/bin/env bash
# Start-up of the program against the desktop spreadsheet beside it (gnumeric,
# when installed): ROUNDS (default 7) interleaved starts of each to its first
# window mapped, under a display of its own (Xvfb 1600 x 1000, openbox):
#   bash bench/startup.sh <build dir> [rounds]
# Prints every start, min/median/max per program and the ratios round by round,
# with the load and the transparent huge page setting.
set -euo pipefail
build=$1
rounds=${2:-7}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
home=$(mktemp -d)
commands=("$build/orvo")
if command -v gnumeric >/dev/null; then
  commands+=(-- gnumeric --no-splash)
fi
echo "load: $(cut -d' ' -f1-3 /proc/loadavg); transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled)"
HOME=$home "$build/bench/startup_timing" "$rounds" "${commands[@]}"
rm -rf "$home"
