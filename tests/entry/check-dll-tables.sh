#!/usr/bin/env bash
# The product DLL exports exactly getModuleProperties and makeModule, and imports only the system functions
# that dll-imports.txt allows.
# usage: check-dll-tables.sh DLL [ALLOWED_IMPORTS]
set -euo pipefail
dll=$1
allowed_file=${2:-$(dirname "$0")/dll-imports.txt}
dump=$(mktemp)
trap 'rm -f "$dump"' EXIT
i686-w64-mingw32-objdump -p "$dll" >"$dump"

exports=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1; next} on && /^[ \t]*\[/{print $NF} on && /^$/{exit}' "$dump" | sort)
expected=$'getModuleProperties\nmakeModule'
if [ "$exports" != "$expected" ]; then
  echo "FAIL: exports are:"; printf '%s\n' "$exports"; exit 1
fi

# "dll function" pairs, DLL names in lower case: what the DLL imports and what the list allows.
imports=$(awk '/DLL Name:/{dll=tolower($3); next} /^$/{dll=""} dll && /^\t[0-9a-f]+\t/{print dll, $3}' "$dump" |
  sort -u)
allowed=$(awk '!/^#/ && NF > 1 {dll=tolower($1); for (i = 2; i <= NF; ++i) print dll, $i}' "$allowed_file" |
  sort -u)

unexpected=$(comm -23 <(printf '%s\n' "$imports") <(printf '%s\n' "$allowed"))
if [ -n "$unexpected" ]; then
  echo "FAIL: imports that $(basename "$allowed_file") does not allow:"; sed 's/^/  /' <<<"$unexpected"; exit 1
fi
unused=$(comm -13 <(printf '%s\n' "$imports") <(printf '%s\n' "$allowed"))
[ -z "$unused" ] || { echo "allowed but no longer imported (the list may shrink):"; sed 's/^/  /' <<<"$unused"; }

echo "exports: $(echo $exports)"
for dll in $(printf '%s\n' "$imports" | cut -d' ' -f1 | sort -u); do
  echo "imports from $dll: $(printf '%s\n' "$imports" | awk -v d="$dll" '$1 == d {print $2}' | tr '\n' ' ')"
done
