#!/usr/bin/env bash
# kurvomat-render as a user runs it, without a display: a ramp played to a
# PNG file, the measurements one per line, each mistake with exit code 2 and
# its reason, and no window library linked.
#   tests/playback/render_program.sh KURVOMAT-RENDER
set -uo pipefail
render=$1
. "$(dirname "$0")/../../scripts/private-home.sh"
unset DISPLAY WAYLAND_DISPLAY
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

python3 -c "import sys; sys.stdout.buffer.write(bytes(i % 256 for i in range(300000)))" >"$work/ramp.raw"

"$render" "$work/ramp.raw" --png "$work/ramp.png" --trigger 128 >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 0 ] || fail "a ramp without a display: exit $status, $(cat "$work/err")"
[ "$(head -c 8 "$work/ramp.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "no PNG file written"
[ ! -s "$work/out" ] || fail "output without --measure: $(cat "$work/out")"

"$render" "$work/ramp.raw" --png "$work/m.png" --trigger 128 --measure >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 0 ] || fail "--measure: exit $status"
grep -qvE '^[a-z_]+=-?[0-9.e+-]+$' "$work/out" && fail "a line that is no name=value: $(cat "$work/out")"
grep -q '^rate_hz=' "$work/out" || fail "--measure gives no rate_hz: $(cat "$work/out")"
grep -q '^rate_declared=[01]$' "$work/out" || fail "--measure gives no rate_declared"

# Each mistake: exit code 2 and its reason on standard error.
check_refused() {
    local why=$1 reason=$2
    shift 2
    "$render" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    [ $status -eq 2 ] || fail "$why: exit $status"
    grep -qF -- "$reason" "$work/err" || fail "$why: no \"$reason\" in: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$why: output on standard output"
}
check_refused "no --png" "--png BILD.png fehlt" "$work/ramp.raw"
check_refused "no recording" "keine Aufnahme angegeben" --png "$work/x.png"
check_refused "a folder" "ist ein Ordner, keine Aufnahme" "$work" --png "$work/x.png"
check_refused "a device" "ist ein Gerät, keine Aufnahme" /dev/null --png "$work/x.png"
check_refused "a missing file" "gibt es nicht" "$work/fehlt" --png "$work/x.png"
: >"$work/leer"
check_refused "an empty file" "ist leer" "$work/leer" --png "$work/x.png"
check_refused "--connect" "gelten nur für kurvomat" "$work/ramp.raw" --png "$work/x.png" --connect
check_refused "a PNG that cannot be written" "kurvomat-render: " "$work/ramp.raw" \
    --png "$work/no/such/folder/x.png"
check_refused "a bad option" "unbekannte Option" "$work/ramp.raw" --png "$work/x.png" --bogus

"$render" --help >"$work/out" || fail "--help: exit $?"
grep -q -- "--measure" "$work/out" || fail "--help says nothing of --measure"

# No window library: neither FLTK nor X11 among what it links.
if ldd "$render" | grep -Ei 'libfltk|libX11|libXext'; then
    fail "kurvomat-render links a window library"
fi

[ $failures -eq 0 ] && echo "kurvomat-render: all checks passed"
exit $((failures > 0))
