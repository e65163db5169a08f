#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds, starting from the checked-in
# corpus; new inputs and any crashing input go to a work folder, never into
# the source tree. Prints executions per second and the coverage reached.
#   run.sh <fuzz target> <seconds> <corpus folder> <work folder> [--fresh]
# --fresh forgets what earlier runs found: the run starts from the checked-in
# corpus alone, as in the test command.
set -u
target=$1 seconds=$2 corpus=$3 work=$4
name=$(basename "$target")
[ "${5:-}" = "--fresh" ] && rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"
log="$work/fuzz.log"
"$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "$corpus" >"$log" 2>&1
status=$?
execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
units=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
printf '%-16s %6ss %10s execs %8s exec/s  cov %6s  ft %6s  corpus %5s\n' \
  "$name" "$seconds" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${units:-?}" |
  tee "$work/summary"
if [ "$status" -ne 0 ]; then
  tail -60 "$log"
  echo "$name failed (exit $status); the input is in $work/artifacts/ (log: $log)"
fi
exit "$status"
