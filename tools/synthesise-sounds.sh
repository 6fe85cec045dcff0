#!/usr/bin/env bash
# Synthesises the lesson's chimes and dance music with sox into OUTPUT_DIR, all in C major:
#   passChime.wav  two bell notes rising a fourth (a pass)
#   goodChime.wav  three brighter bell notes up a major triad, an octave higher (a good score)
#   danceMusic.wav a four-second loop at 120 beats a minute: bass, offbeat chords, an arpeggio, hi-hats
#   pop.wav, bloop.wav, twinkle.wav  the set board's cards appearing: a rising pop, a falling bloop,
#                  two quick high bells (softer than the chimes: they accompany, they do not reward)
#   cameraShutter.wav  a photo being taken: the shutter's click-clack, then the flash charging again
# Usage: synthesise-sounds.sh OUTPUT_DIR
set -euo pipefail

out=$1
rate=22050
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A bell note: a sine and a softer octave partial, struck and dying away. bell FILE SECONDS HZ [BRIGHTNESS]
bell() {
  local file=$1 seconds=$2 hz=$3 bright=${4:-0.25}
  sox -r $rate -c 2 -n -c 1 "$file" synth "$seconds" sine "$hz" sine "$(echo "$hz * 2" | bc)" \
    remix 1v0.6,2v"$bright" fade t 0.008 "$seconds" "$(echo "$seconds - 0.01" | bc)"
}

# Notes struck one after another `step` seconds apart, mixed and levelled. chime OUTPUT STEP NOTE...
chime() {
  local output=$1 step=$2
  shift 2
  local inputs=() at=0 i=0
  for note in "$@"; do
    inputs+=("|sox $work/note$i.wav -p pad $at")
    at=$(echo "$at + $step" | bc)
    i=$((i + 1))
  done
  if [ ${#inputs[@]} -eq 1 ]; then inputs=("$work/note0.wav"); fi
  sox -m "${inputs[@]}" -b 16 "$output" gain -n -3
}

bell "$work/note0.wav" 0.35 784
bell "$work/note1.wav" 0.35 1046.5
chime "$out/passChime.wav" 0.12 G5 C6

bell "$work/note0.wav" 0.32 1046.5 0.4
bell "$work/note1.wav" 0.32 1318.5 0.4
bell "$work/note2.wav" 0.34 1568 0.4
chime "$out/goodChime.wav" 0.1 C6 E6 G6

# A short sweep, rounded off at both ends. sweep OUTPUT SECONDS FROM-TO
sweep() {
  sox -r $rate -c 1 -n -b 16 "$1" synth "$2" sine "$3" fade q 0.004 "$2" "$(echo "$2 * 0.7" | bc)" gain -n -12
}
sweep "$out/pop.wav" 0.09 330-990
sweep "$out/bloop.wav" 0.16 700-300

bell "$work/note0.wav" 0.16 1568 0.3
bell "$work/note1.wav" 0.2 2093 0.3
chime "$work/twinkle.wav" 0.06 G6 C7
sox "$work/twinkle.wav" "$out/twinkle.wav" gain -n -8

# The shutter opens (a bright click with a soft thump) and shuts (a duller click); the flash then
# charges with a rising whine that dies away.
# -R: the same noise and dither every build.
sox -R -r $rate -c 1 -n "$work/open.wav" synth 0.025 whitenoise vol 0.4 highpass 1800 lowpass 7000 fade 0.002 0.025 0.02
sox -R -r $rate -c 1 -n "$work/shut.wav" synth 0.035 whitenoise vol 0.4 highpass 900 lowpass 5000 fade 0.002 0.035 0.03
sox -R -r $rate -c 1 -n "$work/thump.wav" synth 0.05 sine 180-90 fade 0.003 0.05 0.045
sox -R -r $rate -c 1 -n "$work/charge.wav" synth 0.3 sine 2600-5200 synth 0.3 sine mix 3900-7800 fade q 0.01 0.3 0.25 \
  tremolo 40 60 vol 0.12
sox -R -m "$work/open.wav" "|sox -R $work/thump.wav -p pad 0.01 vol 0.5" "|sox -R $work/shut.wav -p pad 0.09" \
  "|sox -R $work/charge.wav -p pad 0.16" -b 16 "$out/cameraShutter.wav" gain -n -6

# One track per part, each a chain of equal slots (sox plays chains separated by ":" one after another).
eighth=0.25
slots() { # slots SECONDS NOTE... -> pluck notes, "-" for a rest
  local seconds=$1 chain=()
  shift
  for note in "$@"; do
    [ ${#chain[@]} -gt 0 ] && chain+=(:)
    if [ "$note" = - ]; then
      chain+=(synth "$seconds" sine 0 vol 0)
    else
      chain+=(synth "$seconds" pluck "$note" fade 0.005 "$seconds" 0.04)
    fi
  done
  echo "${chain[@]}"
}
# shellcheck disable=SC2046
sox -n -r $rate -c 1 "$work/bass.wav" $(slots 0.5 C3 C3 F2 F2 G2 G2 C3 G2)
# shellcheck disable=SC2046
sox -n -r $rate -c 1 "$work/melody.wav" $(slots $eighth C5 E5 G5 E5 F5 A5 C6 A5 G5 B5 D6 B5 C6 G5 E5 C5)
chords=()
for chord in "C4 E4 G4" "C4 E4 G4" "F4 A4 C5" "F4 A4 C5" "G4 B4 D5" "G4 B4 D5" "C4 E4 G4" "B3 D4 G4"; do
  [ ${#chords[@]} -gt 0 ] && chords+=(:)
  read -r a b c <<<"$chord"
  chords+=(synth $eighth sine 0 vol 0 : synth $eighth pluck "$a" pluck "$b" pluck "$c" fade 0.005 $eighth 0.04)
done
# A tone per channel, so the three notes of a chord are made side by side and then mixed down.
sox -n -r $rate -c 3 "$work/chords3.wav" "${chords[@]}"
sox "$work/chords3.wav" "$work/chords.wav" remix 1v0.33,2v0.33,3v0.33
hats=()
for _ in 1 2 3 4 5 6 7 8; do
  [ ${#hats[@]} -gt 0 ] && hats+=(:)
  hats+=(synth $eighth sine 0 vol 0 : synth 0.04 whitenoise highpass 7000 fade 0 0.04 0.035 pad 0 0.21)
done
sox -n -r $rate -c 1 "$work/hats.wav" "${hats[@]}"

# The parts' volumes add up to 1, so the mix cannot clip before it is levelled.
sox -m -v 0.35 "$work/bass.wav" -v 0.2 "$work/chords.wav" -v 0.35 "$work/melody.wav" -v 0.1 "$work/hats.wav" \
  -b 16 "$out/danceMusic.wav" gain -n -3
echo "sounds: chimes and dance music in $out"
