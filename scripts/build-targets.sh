#!/usr/bin/env bash
# Configures a build directory the first time (Ninja; with --windows the
# mingw-w64 cross build) and builds the given targets. The build's output is
# shown only when it fails.
#
#   scripts/build-targets.sh [--windows] DIR TARGET...
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
windows=""
if [ "${1:-}" = "--windows" ]; then
  windows=1
  shift
fi
dir="$1"
shift
configure=(cmake -S "$root" -B "$dir")
if [ ! -f "$dir/CMakeCache.txt" ]; then
  configure+=(-G Ninja)
  [ -n "$windows" ] && configure+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
fi
log=$(mktemp /tmp/kurvomat-build.XXXXXX)
trap 'rm -f "$log"' EXIT
if ! { "${configure[@]}" && cmake --build "$dir" -j2 --target "$@"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "The build in $dir failed." >&2
  exit 1
fi
