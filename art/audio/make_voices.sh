#!/usr/bin/env bash
# Batu's recorded voices: the hero's cry of pain and the three boss laughs.
# Each is spoken by espeak-ng (phoneme input, so no dictionary guesses) and
# shaped with sox: pitch, tempo, EQ, grit and reverb. Everything here is
# deterministic (sox -R seeds its dither and noise the same on every run).
#
#   make_voices.sh OUT_DIR     writes OUT_DIR/batu-ah.wav and
#                              OUT_DIR/boss-{1,2,3}-laugh.wav
#
# Output: 16-bit PCM mono WAV, 44100 Hz, peaks at -1.2 dBFS.
set -euo pipefail

out=${1:?usage: make_voices.sh OUT_DIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

RATE=44100
SOX=(sox -R -V1)
PEAK=-1.2   # dBFS

# say VARIANT PITCH SPEED PHONEMES OUT: one utterance, silence trimmed off
# both ends, resampled to RATE.
say() {
    local variant=$1 pitch=$2 speed=$3 phonemes=$4 dest=$5
    espeak-ng -v "en+$variant" -p "$pitch" -s "$speed" -w "$work/raw.wav" "[[$phonemes]]"
    "${SOX[@]}" "$work/raw.wav" -r "$RATE" "$dest" \
        silence 1 0.004 0.4% reverse silence 1 0.004 0.4% reverse
}

# gap SECONDS OUT: silence between syllables.
gap() { "${SOX[@]}" -n -r "$RATE" -c 1 -b 16 "$2" trim 0 "$1"; }

# finish IN OUT FADE: fade in briefly and out over FADE seconds, set the peak.
finish() { "${SOX[@]}" "$1" -b 16 "$2" fade t 0.005 -0 "$3" gain -n "$PEAK"; }

# fit IN SECONDS OUT: pad or cut IN to exactly SECONDS.
fit() { "${SOX[@]}" "$1" "$3" pad 0 "$2" trim 0 "$2"; }

# --- Batu: a short, bright "ah!" of a boy of twelve ----------------------
# A light male voice raised a fourth lifts both the voice and its formants
# into a child's range (about 250-300 Hz); the exclamation makes the pitch
# fall. Cut to under half a second, a touch of a small room, no long tail.
say m3 99 190 "'a:" "$work/ah.wav"
"${SOX[@]}" "$work/ah.wav" -b 16 "$out/batu-ah.wav" \
    pitch 480 highpass 160 lowpass 7500 equalizer 2800 1.2q +3 \
    trim 0 0.36 fade t 0.006 0.36 0.14 pad 0 0.08 \
    reverb 18 60 25 50 0 0 \
    gain -n "$PEAK"

# --- the three boss laughs ------------------------------------------------
# laugh NAME VARIANT SPEED GAP P1 P2 P3 PHONEMES: three syllables, the first
# the highest, spoken slowly with pauses between.
laugh() {
    local name=$1 variant=$2 speed=$3 pause=$4 p1=$5 p2=$6 p3=$7 ph=$8
    say "$variant" "$p1" "$speed" "$ph" "$work/$name-1.wav"
    say "$variant" "$p2" "$speed" "$ph" "$work/$name-2.wav"
    say "$variant" "$p3" "$speed" "$ph" "$work/$name-3.wav"
    gap "$pause" "$work/$name-gap.wav"
    "${SOX[@]}" "$work/$name-1.wav" "$work/$name-gap.wav" "$work/$name-2.wav" \
        "$work/$name-gap.wav" "$work/$name-3.wav" "$work/$name-dry.wav"
}

# 1. The Forest Guardian: woody and low. A deep rounded "ho", pitched down a
# major third, with a hollow-log body (a boost low in the mids and a short
# comb echo), dark top, a soft forest reverb.
laugh guardian m1 85 0.16 30 22 12 "h'o@"
"${SOX[@]}" "$work/guardian-dry.wav" "$work/guardian-wet.wav" \
    pitch -420 tempo 0.9 \
    highpass 50 lowpass 2600 equalizer 280 0.9q +5 equalizer 1400 1q -3 \
    echo 0.9 0.8 6 0.35 11 0.2 \
    pad 0.02 1.1 reverb 55 60 90 80 12 0
finish "$work/guardian-wet.wav" "$out/boss-1-laugh.wav" 0.3

# 2. The Stone Gatekeeper: stony, harsh, gravelly. A hard "ha" in a croaking
# voice, driven into grit, shaken by a fast tremor like grinding gravel,
# bright hard edge, a long undamped stone-hall reverb with a slap echo.
laugh gatekeeper croak 80 0.20 35 25 18 "h'A:"
"${SOX[@]}" "$work/gatekeeper-dry.wav" "$work/gatekeeper-wet.wav" \
    pitch -300 tempo 0.88 \
    overdrive 14 40 tremolo 31 45 \
    highpass 80 lowpass 5200 equalizer 180 1q +3 equalizer 2300 1.3q +4 \
    pad 0.02 1.3 echo 0.85 0.7 95 0.22 reverb 75 15 100 100 20 0
finish "$work/gatekeeper-wet.wav" "$out/boss-2-laugh.wav" 0.35

# 3. The Ashen Mill Warden: hoarse, breathy, rasping. Each "ha" is spoken
# twice, voiced and whispered, and the two are mixed so breath runs through
# the voice; a fast rough tremor rasps it, the low end is thinned and the
# room is a dry, sooty one.
for i in 1 2 3; do
    pitch=$((48 - 7 * i))
    say m7 "$pitch" 78 "h'a:" "$work/warden-v$i.wav"
    say whisper "$pitch" 78 "h'a:" "$work/warden-w$i.wav"
    len=$(soxi -D "$work/warden-v$i.wav")
    fit "$work/warden-w$i.wav" "$len" "$work/warden-wf$i.wav"
    "${SOX[@]}" -m -v 0.75 "$work/warden-v$i.wav" -v 1.0 "$work/warden-wf$i.wav" "$work/warden-$i.wav"
done
gap 0.18 "$work/warden-gap.wav"
"${SOX[@]}" "$work/warden-1.wav" "$work/warden-gap.wav" "$work/warden-2.wav" \
    "$work/warden-gap.wav" "$work/warden-3.wav" "$work/warden-dry.wav"
"${SOX[@]}" "$work/warden-dry.wav" "$work/warden-wet.wav" \
    pitch -150 tempo 0.85 \
    tremolo 47 55 overdrive 6 30 \
    highpass 170 lowpass 6500 equalizer 3200 1.2q +5 equalizer 350 1q -3 \
    pad 0.02 1.0 reverb 45 75 70 70 8 0
finish "$work/warden-wet.wav" "$out/boss-3-laugh.wav" 0.3
