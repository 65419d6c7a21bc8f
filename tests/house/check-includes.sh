#!/usr/bin/env bash
# Who may include whom, as the libraries' include roots already enforce in the build; this also catches a
# path written relative to the file ("../cli/..."), which an include root cannot see.
#   a module (each folder of modules/ and examples/) includes only itself, the frameworks, the format and the
#   drawing layer: never another module, never host code;
#   the frameworks (src/processor, src/editor, src/entry, src/text) include only themselves, the format and
#   the drawing layer: never a module;
#   the drawing layer (src/gdi) includes only itself;
#   the hosting core (host/core/) includes only itself, base/, the format and the drawing layer.
# Usage: check-includes.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
status=0
fail() { echo "$1"; status=1; }
frameworks='processor|editor|entry|text'

# Quoted includes of the files below FOLDER whose path does not start with one of ALLOWED (a regex of names).
includes_outside() { # FOLDER ALLOWED
  [ -d "$1" ] || return 0
  grep -rnE '#include +"' "$1" | grep -vE "#include +\"($2)/[^./][^\"]*\""
}

for module in modules/* examples/*; do
  [ -d "$module" ] || continue
  name=$(basename "$module")
  hits=$(includes_outside "$module" "$name|$frameworks|vl|gdi")
  [ -n "$hits" ] && fail "module $name includes more than itself, the frameworks, the format and the drawing layer:
$hits"
done
for framework in processor editor entry text; do
  hits=$(includes_outside "src/$framework" "$frameworks|vl|gdi")
  [ -n "$hits" ] && fail "framework $framework includes more than the frameworks, the format and the drawing layer:
$hits"
done
hits=$(includes_outside src/gdi gdi)
[ -n "$hits" ] && fail "the drawing layer includes more than itself:
$hits"
hits=$(includes_outside host/core "core|base|vl|gdi")
[ -n "$hits" ] && fail "the hosting core includes more than itself, base/, the format and the drawing layer:
$hits"
[ $status -eq 0 ] && echo "includes keep to their libraries"
exit $status
