#!/usr/bin/env bash
# Makes the terminal's three signal tones in assets/sounds/ with sox (mono, 16 bit,
# 44.1 kHz). Run it again after changing a tone and commit the WAV files; the build only
# packs them into the resources. Repeatable and without dither, so the files come out the
# same on every machine.
set -euo pipefail

cd "$(dirname "$0")/.."
out=assets/sounds
mkdir -p "$out"
sox_make() { sox -R -D -n -r 44100 -b 16 -c 1 "$@"; }

# Success: a short rising chime of two notes.
sox_make "$out/success-a.wav" synth 0.12 sine 880 fade h 0.005 0.12 0.03 vol 0.6
sox_make "$out/success-b.wav" synth 0.22 sine 1318.5 fade h 0.005 0.22 0.12 vol 0.6
sox -R -D "$out/success-a.wav" "$out/success-b.wav" "$out/success.wav"
rm "$out/success-a.wav" "$out/success-b.wav"

# Error: two low, rough falling notes, clearly different from the chime.
sox_make "$out/error-a.wav" synth 0.16 square 330 fade h 0.005 0.16 0.02 vol 0.25
sox_make "$out/error-gap.wav" trim 0 0.05
sox_make "$out/error-b.wav" synth 0.26 square 220 fade h 0.005 0.26 0.08 vol 0.25
sox -R -D "$out/error-a.wav" "$out/error-gap.wav" "$out/error-b.wav" "$out/error.wav"
rm "$out/error-a.wav" "$out/error-gap.wav" "$out/error-b.wav"

# Key click: a very short, soft tick.
sox_make "$out/key.wav" synth 0.018 sine 2200 fade h 0.001 0.018 0.012 vol 0.35

ls -l "$out"/*.wav
