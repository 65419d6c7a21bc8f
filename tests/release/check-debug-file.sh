#!/usr/bin/env bash
# The shipped library carries no debug information, names its debug file in .gnu_debuglink with that file's
# checksum, and the debug file turns the address of the export makeModule into its source line.
# usage: check-debug-file.sh LIBRARY [TOOL_PREFIX]   (TOOL_PREFIX i686-w64-mingw32- for the DLL)
set -euo pipefail
library=$1 tools=${2:-}
debug=$library.debug
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -f "$debug" ] || { echo "FAIL: no debug file $debug"; exit 1; }

sections=$("${tools}objdump" -h "$library" | awk '$1 ~ /^[0-9]+$/ {print $2}')
if grep -q '^\.debug' <<<"$sections"; then
  echo "FAIL: $library still carries debug sections:"; grep '^\.debug' <<<"$sections"; exit 1
fi

# .gnu_debuglink: the file name, zero padding to four bytes, the CRC-32 of the debug file (little-endian).
"${tools}objcopy" --dump-section .gnu_debuglink="$work/link" "$library" "$work/copy" 2>/dev/null ||
  { echo "FAIL: $library has no .gnu_debuglink"; exit 1; }
python3 - "$work/link" "$debug" <<'PY'
import os, struct, sys, zlib
link = open(sys.argv[1], 'rb').read()
name = link[:link.index(b'\0')].decode()
crc, = struct.unpack('<I', link[-4:])
actual = zlib.crc32(open(sys.argv[2], 'rb').read())
if name != os.path.basename(sys.argv[2]) or crc != actual:
    sys.exit(f'FAIL: .gnu_debuglink names {name} with CRC {crc:08x}; the debug file has CRC {actual:08x}')
print(f'.gnu_debuglink: {name}, CRC {crc:08x} matches')
PY

# The address a crash report would give: for the DLL, the image base plus the export's RVA (the name table
# gives the export's slot, the address table the RVA in that slot); for the .so, its dynamic symbol.
if [ -n "$tools" ]; then
  dump=$("${tools}objdump" -p "$library")
  base=$(awk '/^ImageBase/ {print $2}' <<<"$dump")
  slot=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
              on && $NF == "makeModule" {sub(/^[^[]*\[ */, ""); print $0 + 0; exit}' <<<"$dump")
  rva=$(awk -v slot="$slot" '/Export Address Table -- Ordinal Base/ {on = 1; next}
                             on && /Export RVA/ {rva = $(NF-2); sub(/^[^[]*\[ */, "");
                                                 if ($0 + 0 == slot) {print rva; exit}}' <<<"$dump")
  address=$(printf '0x%x' $((0x$base + 0x$rva)))
else
  address=0x$("${tools}nm" -D --defined-only "$library" | awk '$3 == "makeModule" {print $1}')
fi
read -r function line < <("${tools}addr2line" -f -e "$debug" "$address" | paste -sd' ')
echo "makeModule at $address: $function $line"
[ "$function" = makeModule ] || { echo "FAIL: the debug file names $function at $address"; exit 1; }
[[ $line =~ ^\./src/entry/Exports\.cpp:[0-9]+$ ]] || { echo "FAIL: no source line for makeModule: $line"; exit 1; }
