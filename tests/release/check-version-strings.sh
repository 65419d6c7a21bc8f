#!/usr/bin/env bash
# The version resource of a Windows file holds the product name, the version and the file's own
# name, as the file properties show them (the resource's strings are UTF-16).
# usage: check-version-strings.sh FILE VERSION ORIGINAL_NAME PRODUCT
set -euo pipefail
file=$1 version=$2 original=$3 product=$4
strings=$(strings -el "$file")
status=0
for pair in "ProductName=$product" "FileVersion=$version" "ProductVersion=$version" \
            "OriginalFilename=$original"; do
  key=${pair%%=*} value=${pair#*=}
  if grep -qxF -A1 "$key" <<<"$strings" && [ "$(grep -xF -A1 "$key" <<<"$strings" | sed -n 2p)" = "$value" ]; then
    echo "$key: $value"
  else
    echo "FAIL: $key is not \"$value\" in $file"; status=1
  fi
done
exit $status
