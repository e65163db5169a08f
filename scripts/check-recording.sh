#!/usr/bin/env bash
# Records the virtual board with the Linux viewer for a while at 921600 baud,
# as a .wav and as a .bin, and checks that each file holds exactly the bytes
# the board sent: as many as the board counts, and its --file content in
# order (from the sample it had reached when "Verbinden" was pressed), with
# nothing added, dropped or moved; and that sox reads the .wav's rate.
#
#   scripts/check-recording.sh [BUILD_DIR] [SECONDS]
#
# BUILD_DIR (default build) needs kurvomat and kurvomat-board; SECONDS
# defaults to 60. Runs on a private Xvfb server unless DISPLAY works. The
# exit code is 1 when a file is not exact.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
seconds="${2:-60}"
if [ -z "${KURVOMAT_CHECK_ON_DISPLAY:-}" ]; then
  KURVOMAT_CHECK_ON_DISPLAY=1 exec "$here/with-display.sh" "$0" "$build" "$seconds"
fi
. "$here/private-home.sh"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
# 4096 bytes from a fixed seed: any 16 of them in a row say where they are.
python3 -c "import random; random.seed(5); open('$work/content.bin','wb').write(bytes(random.randrange(256) for _ in range(4096)))"
count=$((seconds * 92160))
status=0
for name in aufnahme.wav aufnahme.bin; do
  "$build/kurvomat-board" --file "$work/content.bin" --baud 921600 --count "$count" \
    >"$work/board.log" 2>&1 &
  board=$!
  for _ in $(seq 100); do grep -q '^kurvomat-board: port ' "$work/board.log" && break; sleep 0.1; done
  port=$(sed -n 's/^kurvomat-board: port //p' "$work/board.log")
  "$build/kurvomat" --defaults --port "$port" --record "$work/$name" >"$work/viewer.log" 2>&1 &
  viewer=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kurvomat - ' | head -1)
  # "Verbinden", as a user presses it once the window is there.
  xdotool mousemove --window "$window" 675 268 click 1
  for _ in $(seq $((seconds * 10 + 300))); do
    grep -q "^kurvomat-board: $count bytes sent" "$work/board.log" && break
    sleep 0.1
  done
  header=0
  [ "${name##*.}" = wav ] && header=44
  for _ in $(seq 100); do
    [ "$(stat -c %s "$work/$name")" -ge $((header + count)) ] && break
    sleep 0.1
  done
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+r
  for _ in $(seq 100); do grep -q '^Aufnahme beendet' "$work/viewer.log" && break; sleep 0.1; done
  kill "$viewer" "$board" 2>/dev/null || true
  wait "$viewer" "$board" 2>/dev/null || true
  python3 - "$work/content.bin" "$work/$name" "$header" "$count" <<'PY' || status=1
import sys
content = open(sys.argv[1], "rb").read()
data = open(sys.argv[2], "rb").read()[int(sys.argv[3]):]
count = int(sys.argv[4])
name = sys.argv[2].rsplit("/", 1)[1]
if len(data) == count + 1 and count % 2 == 1:
    data = data[:count]  # a WAV's pad byte after an odd count
if len(data) != count:
    sys.exit("%s: %d bytes, the board sent %d" % (name, len(data), count))
start = (content * 2).find(data[:16])
stream = (content * (count // len(content) + 2))[start:start + count]
if start < 0 or data != stream:
    sys.exit("%s: not the board's content in order" % name)
print("%s: the %d bytes the board sent, its content in order from sample %d of the file"
      % (name, count, start))
PY
  if [ "${name##*.}" = wav ] && command -v sox >/dev/null; then
    echo "$name: sox reads a rate of $(sox --i -r "$work/$name") and $(sox --i -s "$work/$name") samples"
  fi
done
exit $status
