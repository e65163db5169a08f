#!/usr/bin/env bash
# Draws the README's pictures of the trace with kurvomat-render, from
# recordings this script writes: no display, no board, the same pixels on
# every machine.
#
#   scripts/readme-pictures.sh [BUILD_DIR]
#
# BUILD_DIR (default build) needs kurvomat-render. The pictures go to docs/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
docs="$here/../docs"
render="$build/kurvomat-render"
[ -x "$render" ] || { echo "no $render: cmake --build $build --target kurvomat-render" >&2; exit 2; }
. "$here/private-home.sh"
unset DISPLAY WAYLAND_DISPLAY

# Five seconds at 92160 values a second each, as 8-bit unsigned mono WAV:
# a 250 Hz sine of 128 +- 100 with +-4 steps of noise, and a 400 Hz square
# between 40 and 200 with a duty cycle of 30 %.
python3 - "$work" <<'PY'
import math, random, sys, wave
rate, count = 92160, 5 * 92160
random.seed(7)
def write(name, samples):
    with wave.open(sys.argv[1] + "/" + name, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(rate)
        out.writeframes(bytes(samples))
write("sine.wav", [max(0, min(255, round(128 + 100 * math.sin(2 * math.pi * 250 * i / rate))
                               + random.randint(-4, 4))) for i in range(count)])
write("square.wav", [200 if (i * 400 / rate) % 1 < 0.3 else 40 for i in range(count)])
PY

"$render" "$work/sine.wav" --png "$docs/trace-sine-afterglow.png" --trigger 128 \
  --edge steigend --hysteresis 12 --position 25 --persistence lang
"$render" "$work/square.wav" --png "$docs/trace-square-measure.png" --trigger 120 \
  --edge steigend --measure
echo "written: $docs/trace-sine-afterglow.png $docs/trace-square-measure.png"
