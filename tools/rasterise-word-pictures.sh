#!/usr/bin/env bash
# Rasterises the Twemoji picture of every word in the word list to a 256x256 PNG.
# Usage: rasterise-word-pictures.sh WORDS_TSV NPM_PREFIX OUTPUT_DIR [NAME_BY]
# Each PNG is named after its picture (NAME_BY "picture", the default) or after its word ("text").
# The SVG package (pinned, so picture names stay stable) is installed into NPM_PREFIX only when it is
# missing, so a build tree fetches it once.
# A word whose SVG is missing gets no picture; the content service then leaves the word out.
set -euo pipefail

words_tsv=$1
npm_prefix=$2
output_dir=$3
name_by=${4:-picture}
svg_dir=$npm_prefix/node_modules/@twemoji/svg

if [ ! -d "$svg_dir" ]; then
  npm install --prefix "$npm_prefix" --no-audit --no-fund --loglevel=error @twemoji/svg@15.0.0
fi
mkdir -p "$output_dir"

converted=0
while IFS=$'\t' read -r text _tts _labels picture; do
  case "$text" in '#'* | '') continue ;; esac
  # Picture names come from our own data file, but keep them to file-name characters all the same.
  if [[ ! "$picture" =~ ^[0-9a-f-]+$ ]]; then
    echo "word pictures: \"$text\" has a bad picture name \"$picture\"; left out"
    continue
  fi
  png=$output_dir/$picture.png
  if [ "$name_by" = text ]; then
    if [[ ! "$text" =~ ^[a-z][a-z\ -]*$ ]]; then
      echo "word pictures: \"$text\" cannot name a picture file; left out"
      continue
    fi
    png=$output_dir/$text.png
  fi
  svg=$svg_dir/$picture.svg
  if [ ! -f "$svg" ]; then
    echo "word pictures: no Twemoji picture $picture.svg for \"$text\"; left out"
    continue
  fi
  if [ ! -f "$png" ] || [ "$svg" -nt "$png" ]; then
    rsvg-convert -w 256 -h 256 -f png -o "$png.tmp" "$svg"
    mv "$png.tmp" "$png"
    converted=$((converted + 1))
  fi
done <"$words_tsv"
echo "word pictures: $converted rasterised into $output_dir"
