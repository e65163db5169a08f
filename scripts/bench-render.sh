#!/usr/bin/env bash
# Speed of kurvomat-render: a recording of 100 MB (raw bytes at 921600 baud, a
# full-range sine of 400 samples a period) played in "Oszilloskop" with the
# trigger at 128 to its last picture, three times; prints the megabytes a
# second of each run and their median.
#
#   scripts/bench-render.sh [BUILD_DIR] [MEGABYTES]
#
# BUILD_DIR defaults to build (it needs kurvomat-render). The exit code is 1
# if the median is below 50 MB a second.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
megabytes="${2:-100}"
render="$build/kurvomat-render"
[ -x "$render" ] || { echo "no $render: cmake --build $build --target kurvomat-render" >&2; exit 2; }
. "$here/private-home.sh"
unset DISPLAY WAYLAND_DISPLAY

python3 - "$work/sine.raw" "$megabytes" <<'PY'
import math, sys
period = bytes(round(127.5 + 127.5 * math.sin(2 * math.pi * i / 400)) for i in range(400))
size = int(sys.argv[2]) * 1000000
with open(sys.argv[1], "wb") as out:
    block = period * 2500  # 1 MB
    for _ in range(size // len(block)):
        out.write(block)
    out.write(block[: size % len(block)])
PY
bytes=$(stat -c %s "$work/sine.raw")

rates=()
for run in 1 2 3; do
    start=$(date +%s.%N)
    "$render" "$work/sine.raw" --png "$work/sine.png" --mode Oszilloskop --trigger 128
    end=$(date +%s.%N)
    rate=$(python3 -c "print(f'{$bytes / 1e6 / ($end - $start):.1f}')")
    echo "run $run: $rate MB/s"
    rates+=("$rate")
done
median=$(printf '%s\n' "${rates[@]}" | sort -n | sed -n 2p)
echo "kurvomat-render, Oszilloskop, trigger 128, $((bytes / 1000000)) MB: $median MB/s (median of 3)"
python3 -c "import sys; sys.exit(0 if $median >= 50 else 1)"
