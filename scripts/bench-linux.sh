#!/usr/bin/env bash
# Speed and cost of the Linux viewer and of kurvomat.exe under Wine against a
# pseudo-terminal fed by the virtual board: the bytes a second taken in when
# fed flat out in "Oszilloskop" with the trigger at 128 (and a plain reader's
# rate on the same kind of pseudo-terminal), whether the last sweep on screen
# is exact, and the processor use at the line rate of 921600 baud and on a
# silent line. See scripts/bench-linux.py.
#
#   scripts/bench-linux.sh [BUILD_DIR] [WIN_BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR (default build) needs kurvomat and kurvomat-board; WIN_BUILD_DIR
# (default build-win) needs kurvomat.exe and winremote.exe, and is skipped
# when it has no kurvomat.exe. Logs and screenshots go to OUT_DIR (default
# BUILD_DIR/bench-linux). Prints the table as Markdown; the exit code is 1 when
# the Linux viewer misses a target (at least 10 MB/s with the last sweep exact,
# at most 10 % of a core at the line rate and 2 % on a silent line).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
win="${2:-$here/../build-win}"
out="${3:-$build/bench-linux}"
mkdir -p "$out"
options=(--build "$build" --out "$out")
if [ -f "$win/kurvomat.exe" ]; then
  options+=(--win-build "$(cd "$win" && pwd)")
  KURVOMAT_WINE_NOSTART=1 . "$here/wine-env.sh"
  trap wine_env_stop EXIT
  wine_env_start || exit 1
  python3 "$here/bench-linux.py" "${options[@]}"
else
  "$here/with-display.sh" python3 "$here/bench-linux.py" "${options[@]}"
fi
