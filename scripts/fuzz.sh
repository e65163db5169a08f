#!/usr/bin/env bash
# Runs the fuzz targets (tests/fuzz) for as long as asked, one after the other,
# each from its checked-in corpus plus what earlier runs found (kept in
# build-asan/fuzz/<target>/corpus), and reports executions per second and
# the coverage reached (cov: code edges, ft: features).
#   scripts/fuzz.sh [seconds per target, default 60] [target...]
# A crashing input lands in build-asan/fuzz/<target>/artifacts/.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi
build=${KURVOMAT_ASAN_BUILD_DIR:-$root/build-asan}
scripts/sanitize.sh --build "${targets[@]}" >/dev/null || {
  echo "building the fuzz targets failed" >&2
  exit 1
}
failed=0
for target in "${targets[@]}"; do
  tests/fuzz/run.sh "$build/$target" "$seconds" "tests/fuzz/corpus/$target" \
    "$build/fuzz/$target" || failed=1
done
exit $failed
