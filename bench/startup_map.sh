#!/usr/bin/env bash
# Time from launching the program until its main window is mapped on an X
# display (an Xvfb one will do), polled every 5 ms; `xdotool search --sync`
# polls every half second, so it cannot see below 0.5 s.
#   bench/startup_map.sh <program> [runs]      e.g. DISPLAY=:99 bench/startup_map.sh build/bin/talvo 5
set -euo pipefail
program=$1
runs=${2:-5}
for ((i = 0; i < runs; ++i)); do
  start=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name '^TALVO' >/dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  echo "main window mapped after $(( (end - start) / 1000000 )) ms"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
