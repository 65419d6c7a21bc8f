#!/usr/bin/env bash
# Who may include whom, as the libraries' include roots already enforce in the build; this also catches a
# path written relative to the file ("../cli/..."), which an include root cannot see.
#   the module (src/, examples/) never includes host code;
#   the hosting core (host/core/) includes only itself, base/, the format and the drawing layer.
# Usage: check-includes.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
status=0
fail() { echo "$1"; status=1; }
hits=$(grep -rnE '#include +"([^"]*/)?(host|core|base|cli|play|analyze|validate|sound|testkit)/' src examples 2>/dev/null)
[ -n "$hits" ] && fail "module code includes host code:
$hits"
hits=$(grep -rnE '#include +"' host/core | grep -vE '#include +"(core|base|vl|gdi)/' )
[ -n "$hits" ] && fail "the hosting core includes more than itself, base/, the format and the drawing layer:
$hits"
[ $status -eq 0 ] && echo "includes keep to their libraries"
exit $status
