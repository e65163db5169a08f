#!/usr/bin/env bash
# Soak run: each build of the viewer for a number of minutes against the
# virtual board at ten times the 1843200-baud line rate (18432000 baud,
# 1843200 bytes a second), with mode changes, pauses, trigger changes,
# reconnects and board restarts every few seconds (tests/soak/soak.py). The
# Linux viewer runs on an X display (a private Xvfb server when there is
# none), kurvomat.exe under Wine with the board's port mapped as COM8, the
# only port it lists. Resident memory, descriptors (Linux) or handles
# (Windows) and CPU are sampled every 30 seconds; at the end the last sweep on
# screen must be exact and the viewer must still respond. Prints the curves.
#
#   scripts/soak.sh [minutes per build, default 30] [linux|windows|both, default both]
#   KURVOMAT_SOAK_INTERVAL  seconds between samples (default 30)
#   KURVOMAT_SOAK_PERIOD    seconds between user actions (default 3)
#   KURVOMAT_BUILD_DIR      native build directory (default: build)
#   KURVOMAT_WIN_BUILD_DIR  cross build directory (default: build-win)
#   KURVOMAT_WINEPREFIX     the Wine prefix (default: build-win/wineprefix)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
minutes=${1:-30}
which=${2:-both}
interval=${KURVOMAT_SOAK_INTERVAL:-30}
period=${KURVOMAT_SOAK_PERIOD:-3}
build="${KURVOMAT_BUILD_DIR:-$root/build}"
win_build="${KURVOMAT_WIN_BUILD_DIR:-$root/build-win}"
com=8
case "$which" in linux | windows | both) ;; *)
  echo "usage: scripts/soak.sh [minutes] [linux|windows|both]" >&2
  exit 2
  ;;
esac

# Without a display, run again on a private Xvfb server.
if [ -z "${KURVOMAT_SOAK_DISPLAY:-}" ] && ! { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  scripts/install-deps.sh
  KURVOMAT_SOAK_DISPLAY=1 exec scripts/with-display.sh "$0" "$@"
fi
[ -n "${KURVOMAT_SOAK_DISPLAY:-}" ] || scripts/install-deps.sh

work=$(mktemp -d /tmp/kurvomat-soak.XXXXXX)
# The board publishes its port in a folder of its own: no other viewer or
# test on the machine sees it, and other boards do not disturb the run.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"


echo "Building the viewer and the virtual board in $build ..."
scripts/build-targets.sh "$build" kurvomat kurvomat-board
if [ "$which" != linux ]; then
  echo "Building kurvomat.exe and winremote.exe in $win_build ..."
  scripts/build-targets.sh --windows "$win_build" kurvomat winremote
fi

status=0
wine_up=""
mapped=""
cleanup() {
  set +e
  if [ -n "$mapped" ]; then
    wine reg delete 'HKLM\Software\Wine\Ports' /v "COM$com" /f >/dev/null 2>&1 </dev/null
    rm -f "$WINEPREFIX/dosdevices/com$com"
  fi
  [ -n "$wine_up" ] && wine_env_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

soak() {
  python3 tests/soak/soak.py --minutes "$minutes" --interval "$interval" --period "$period" \
    --board "$build/kurvomat-board" "$@"
}

if [ "$which" != windows ]; then
  echo
  echo "== Linux viewer: $minutes min =="
  soak --build linux --viewer "$build/kurvomat" --work "$work/linux" || status=1
fi

if [ "$which" != linux ]; then
  echo
  echo "== Windows viewer under Wine: $minutes min =="
  KURVOMAT_WINE_NOSTART=1 . scripts/wine-env.sh
  wine_up=1
  wine_env_start || exit 1
  # COM8 is a fixed path, a link that each start of the board points at its
  # new pseudo-terminal; until the first start it leads to /dev/null.
  mkdir -p "$work/windows"
  ln -s /dev/null "$work/windows/port"
  mapped=1
  wine reg add 'HKLM\Software\Wine\Ports' /v "COM$com" /t REG_SZ /d "$work/windows/port" /f \
    >/dev/null 2>&1 </dev/null
  _wine_env_restart_for_port "COM$com" 1 || exit 1
  wine_env_list_only_com "$com" || exit 1
  soak --build windows --viewer "$win_build/kurvomat.exe" --remote "$win_build/winremote.exe" \
    --port-name "COM$com" --work "$work/windows" || status=1
fi
exit $status
