#!/usr/bin/env bash
# Writes the CMU pronouncing dictionary with its stress marks ("corn K AO1 R N", alternates as
# "word(2)"), the form the scorer's dictionary reader takes. The word lists' labels are checked against
# it; the dictionary that ships with the acoustic model has no stress marks.
# Usage: fetch-pronouncing-dictionary.sh NPM_PREFIX OUTPUT
# The npm package (pinned, so the check does not move under us) is installed into NPM_PREFIX only when
# it is missing, so a build tree fetches it once.
set -euo pipefail

npm_prefix=$1
output=$2
package=$npm_prefix/node_modules/cmu-pronouncing-dictionary

if [ ! -f "$package/index.js" ]; then
  npm install --prefix "$npm_prefix" --no-audit --no-fund --loglevel=error cmu-pronouncing-dictionary@3.0.0
fi
mkdir -p "$(dirname "$output")"
# The package is one JavaScript object, an entry a line: `  "corn": "K AO1 R N",`.
sed -n 's/^  "\(.*\)": "\([A-Z012 ]*\)",\{0,1\}$/\1 \2/p' "$package/index.js" >"$output.tmp"
entries=$(wc -l <"$output.tmp")
if [ "$entries" -lt 100000 ]; then
  echo "pronouncing dictionary: only $entries entries read from $package/index.js" >&2
  exit 1
fi
mv "$output.tmp" "$output"
echo "pronouncing dictionary: $entries entries in $output"
