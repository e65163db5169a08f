#!/usr/bin/env bash
# The native tests built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (no recovery: the first finding fails the test),
# in build-asan, together with the short libFuzzer runs of tests/fuzz.
#   scripts/sanitize.sh [extra ctest arguments]
#   scripts/sanitize.sh --build <target>...   only configure and build
# Every test of that build runs but those labelled "files" (see
# cmake/linux.cmake): they look at files (the sources, the packages, the
# shipped programs' symbols) and run none of the program's code. The Wine
# tests are not part of it: they test the Windows build, which this build is
# not given.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KURVOMAT_ASAN_BUILD_DIR:-$root/build-asan}

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
# Every source also carries the fuzzer's coverage instrumentation, so that the
# fuzz targets link the same libraries as the tests.
coverage="-fsanitize=fuzzer-no-link"
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DKURVOMAT_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="-O1 -fno-omit-frame-pointer $sanitizers $coverage" \
  -DCMAKE_CXX_FLAGS="-O1 -fno-omit-frame-pointer $sanitizers $coverage" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DKURVOMAT_FUZZ=ON -DKURVOMAT_WIN_BUILD_DIR= >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log"
  exit 1
}

if [ "${1:-}" = "--build" ]; then
  shift
  cmake --build "$build" -j2 --target "$@"
  exit
fi

# Everything the tests run: the test programs, the viewer, the board and the
# fuzz targets.
cmake --build "$build" -j2

# Leaks are reported, but not what the system's font library keeps
# for the life of the process.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0"

rm -f "$build"/fuzz/*/summary
ctest --test-dir "$build" --output-on-failure --timeout 600 -LE '^files$' "$@"
echo "Fuzz runs (cov: code edges reached, ft: features):"
cat "$build"/fuzz/*/summary 2>/dev/null || true
