#!/usr/bin/env bash
# Fails when a shipped program carries any of the toolkit's test code: the
# probe's calls, the calls that look into the pictures, the inspection calls
# of the back ends and the in-memory back end, and the records of what the
# toolkit tells (a shipped program links silent notes of the same names, so
# the records are what shows a recording side). The global calls and records
# are read from the test-support headers; the back ends' inspection calls and
# records are every symbol in the namespaces fltk::, win32:: and headless::.
# The names the test hooks had inside the program itself are never to come
# back either.
#   tests/product_symbols.sh PROGRAM...   (native programs and .exe files)
# A native program is read with nm. kurvomat.exe is linked stripped, so its
# symbols are read from the map its link writes beside it (kurvomat.map).
set -euo pipefail
support="$(dirname "$0")/support/toolkit"

# Names of the functions declared in the global headers of the test support.
names=$(sed -n 's/^[A-Za-z_][A-Za-z0-9_:<>*& ]* \**\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' \
    "$support/probe.h" "$support/picture_access.h" | sort -u)
if [ -z "$names" ]; then
    echo "no declarations found in $support" >&2
    exit 2
fi
# The test programs' records of what the picture store tells: the structs and
# variables of picture_watch.h; and the hooks' former names.
hooks=$(sed -n -e 's/^struct \([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' \
    -e 's/^extern .*[ *&]\([A-Za-z_][A-Za-z0-9_]*\);$/\1/p' "$support/picture_watch.h" | sort -u)
if [ -z "$hooks" ]; then
    echo "no records found in $support/picture_watch.h" >&2
    exit 2
fi
hooks="$hooks
ViewPainting
viewPainting
sharedMemoryAllowed"
pattern="^($(echo "$names" | paste -sd'|'))\(|^(fltk|win32|headless)::"
pattern="$pattern|(^|[^A-Za-z0-9_])($(echo "$hooks" | paste -sd'|'))([^A-Za-z0-9_]|\$)"

status=0
for program in "$@"; do
    if [ ! -f "$program" ]; then
        echo "$program: missing" >&2
        status=1
        continue
    fi
    case "$program" in
    *.exe)
        map="${program%.exe}.map"
        symbols=$(sed -n 's/^ *0x[0-9a-f]\{8,\} \{2,\}\([^ ].*\)$/\1/p' "$map" 2>&1 || true)
        ;;
    *) symbols=$(nm -C --defined-only "$program" 2>&1 | cut -d' ' -f3-) ;;
    esac
    if ! grep -q '^InitToolkit()' <<<"$symbols"; then
        echo "$program: no toolkit in its symbol table (stripped, or no link map?); nothing could be checked" >&2
        status=1
        continue
    fi
    found=$(grep -E "$pattern" <<<"$symbols" || true)
    if [ -n "$found" ]; then
        echo "$program carries test code:" >&2
        echo "$found" | sed 's/^/  /' >&2
        status=1
    else
        echo "$program: no test code ($(wc -l <<<"$names") calls, $(wc -l <<<"$hooks") records and 3 namespaces checked)"
    fi
done
exit $status
