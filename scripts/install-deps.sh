#!/usr/bin/env bash
# Installs the Debian packages (Debian 12) that a task needs and that are
# missing:
#   scripts/install-deps.sh demo   the Linux viewer and the virtual board, and
#                                  what the demo needs to run without a display
#   scripts/install-deps.sh        everything the build and the tests need
set -euo pipefail
DEMO=(
  build-essential cmake ninja-build pkg-config libfltk1.3-dev libxext-dev libpng-dev
  xvfb xauth xdotool x11-utils imagemagick
)
TESTS=(
  clang-format python3 libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix
  wine wine64 fonts-wine
  x11-apps socat lintian appstream sox
)
case "${1:-all}" in
  demo) PACKAGES=("${DEMO[@]}") ;;
  all) PACKAGES=("${DEMO[@]}" "${TESTS[@]}") ;;
  *)
    echo "usage: $0 [demo]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
