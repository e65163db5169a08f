#!/usr/bin/env bash
# The packages as a distribution takes them: the .deb of the native build
# passes lintian without an error or a warning, holds stripped programs, a
# manual page for each program, the licence as its
# copyright file and valid AppStream metadata; the .zip of the Windows build
# (when its build directory is given) holds kurvomat.exe, the licence and a
# README.
#
#   tests/packages/check_packages.sh NATIVE_BUILD_DIR [WINDOWS_BUILD_DIR]
set -euo pipefail
native=$1
windows=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() { # description, command...
  local what=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    sed 's/^/    /' "$work/out"
    failed=1
  fi
}

(cd "$native" && rm -f kurvomat_*.deb && cpack -G DEB >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$native"/kurvomat_*.deb)
dpkg-deb -x "$deb" "$work/deb"
check "lintian finds no error and no warning in $(basename "$deb")" \
  lintian --fail-on error,warning "$deb"
stripped() { # every ELF file given has no symbol table
  for f in "$@"; do
    ! readelf -S "$f" | grep -q -E '\.symtab|\.debug' || { echo "$f is not stripped"; return 1; }
  done
}
check "the programs in the .deb are stripped" \
  stripped "$work/deb/usr/bin/kurvomat" "$work/deb/usr/bin/kurvomat-board"
manuals() { # each program in bin has its compressed manual page in section 1
  for program in "$work"/deb/usr/bin/*; do
    page="$work/deb/usr/share/man/man1/$(basename "$program").1.gz"
    gzip -t "$page" || { echo "no manual page for $(basename "$program")"; return 1; }
  done
}
check "a manual page for each program" manuals
check "the copyright file carries the licence" \
  grep -q "Permission is hereby granted" "$work/deb/usr/share/doc/kurvomat/copyright"
check "appstreamcli accepts the metainfo file" \
  appstreamcli validate --no-net "$work"/deb/usr/share/metainfo/*.metainfo.xml
icons() {
  for size in 16 32 48 128 256; do
    [ -s "$work/deb/usr/share/icons/hicolor/${size}x${size}/apps/kurvomat.png" ] ||
      { echo "no icon of $size pixels"; return 1; }
  done
}
check "icons of 16 to 256 pixels" icons

if [ -n "$windows" ]; then
  (cd "$windows" && rm -f kurvomat-*.zip && cpack -G ZIP >"$work/cpack-win.log" 2>&1) ||
    { cat "$work/cpack-win.log"; exit 1; }
  zip=$(ls "$windows"/kurvomat-*-win64.zip)
  zip_holds() {
    python3 - "$zip" <<'PY'
import sys, zipfile
names = {n.split("/", 1)[-1] for n in zipfile.ZipFile(sys.argv[1]).namelist()}
wanted = {"kurvomat.exe", "LICENSE.txt", "README.txt"}
sys.exit("missing: %s (has %s)" % (wanted - names, names) if wanted - names else 0)
PY
  }
  check "$(basename "$zip") holds kurvomat.exe, LICENSE.txt and README.txt" zip_holds
fi
exit $failed
