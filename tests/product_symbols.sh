#!/usr/bin/env bash
# Fails when a shipped program carries any of the toolkit's test code: the
# probe's calls, the calls that look into the pictures, and the inspection
# calls of the back ends and the in-memory back end. The global calls are
# read from the test-support headers; the back ends' inspection calls are
# every symbol in the namespaces fltk::, win32:: and headless::.
#   tests/product_symbols.sh PROGRAM...   (native programs and .exe files)
set -euo pipefail
support="$(dirname "$0")/support/toolkit"

# Names of the functions declared in the global headers of the test support.
names=$(sed -n 's/^[A-Za-z_][A-Za-z0-9_:<>*& ]* \**\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' \
    "$support/probe.h" "$support/picture_inspect.h" | sort -u)
if [ -z "$names" ]; then
    echo "no declarations found in $support" >&2
    exit 2
fi
pattern="^($(echo "$names" | paste -sd'|'))\(|^(fltk|win32|headless)::"

status=0
for program in "$@"; do
    case "$program" in
    *.exe) nm=x86_64-w64-mingw32-nm ;;
    *) nm=nm ;;
    esac
    if [ ! -f "$program" ]; then
        echo "$program: missing" >&2
        status=1
        continue
    fi
    symbols=$("$nm" -C --defined-only "$program" 2>&1 | cut -d' ' -f3-)
    if ! grep -q '^InitToolkit()' <<<"$symbols"; then
        echo "$program: no toolkit in its symbol table (stripped?); nothing could be checked" >&2
        status=1
        continue
    fi
    found=$(grep -E "$pattern" <<<"$symbols" || true)
    if [ -n "$found" ]; then
        echo "$program carries test code:" >&2
        echo "$found" | sed 's/^/  /' >&2
        status=1
    else
        echo "$program: no test code ($(wc -l <<<"$names") calls and 3 namespaces checked)"
    fi
done
exit $status
