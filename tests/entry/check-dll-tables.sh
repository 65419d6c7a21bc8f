#!/usr/bin/env bash
# The product DLL exports exactly getModuleProperties and makeModule and imports only system DLLs.
set -euo pipefail
dll=$1
dump=$(mktemp)
trap 'rm -f "$dump"' EXIT
i686-w64-mingw32-objdump -p "$dll" >"$dump"

exports=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1; next} on && /^[ \t]*\[/{print $NF} on && /^$/{exit}' "$dump" | sort)
expected=$'getModuleProperties\nmakeModule'
if [ "$exports" != "$expected" ]; then
  echo "FAIL: exports are:"; printf '%s\n' "$exports"; exit 1
fi

imports=$(awk '/DLL Name:/{print tolower($3)}' "$dump" | sort -u)
allowed='^(kernel32|user32|gdi32|msvcrt|advapi32|ntdll|api-ms-win-crt-[a-z0-9-]+)\.dll$'
bad=$(printf '%s\n' "$imports" | grep -Ev "$allowed" || true)
if [ -n "$bad" ]; then
  echo "FAIL: imports beyond system DLLs:"; printf '%s\n' "$bad"; exit 1
fi
echo "exports: $(echo $exports)"
echo "imports: $(echo $imports)"
