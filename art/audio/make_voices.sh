#!/usr/bin/env bash
# Batu's recorded voices: the hero's cry of pain and the three boss laughs.
# Each is spoken by espeak-ng (phoneme input, so no dictionary guesses) and
# shaped with sox: pitch, tempo, EQ, grit and reverb. Everything here is
# deterministic: sox -R seeds its dither the same way on every run.
#
#   make_voices.sh OUT_DIR     writes OUT_DIR/batu-ah.wav and
#                              OUT_DIR/boss-1-laugh.wav (Forest Guardian),
#                              OUT_DIR/boss-2-laugh.wav (Stone Gatekeeper),
#                              OUT_DIR/boss-3-laugh.wav (Ashen Mill Warden)
#
# Output: 16-bit PCM mono WAV at 44100 Hz, peaks at -1.2 dBFS.
set -euo pipefail

out=${1:?usage: make_voices.sh OUT_DIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

RATE=44100
PEAK=-1.2   # dBFS
SOX=(sox -R -V1)

# say VARIANT PITCH SPEED PHONEMES OUT: one utterance at RATE, the silence
# and the voice's own faint echo trimmed off, the cut softened so it cannot
# click.
say() {
    local variant=$1 pitch=$2 speed=$3 phonemes=$4 dest=$5
    espeak-ng -v "en+$variant" -p "$pitch" -s "$speed" -w "$work/raw.wav" "[[$phonemes]]"
    "${SOX[@]}" "$work/raw.wav" -r "$RATE" "$work/trim.wav" \
        silence 1 0.004 0.4% reverse silence 1 0.004 2% reverse
    "${SOX[@]}" "$work/trim.wav" "$dest" fade t 0.004 -0 0.03
}

# syllable VARIANT PITCH SPEED PHONEMES WHISPER OUT: one laugh syllable that
# swells in quickly and dies away over its second half, like a real laugh's
# pulse of breath. WHISPER > 0 mixes in the same syllable whispered, at that
# level, for a breathy, hoarse voice.
syllable() {
    local variant=$1 pitch=$2 speed=$3 phonemes=$4 whisper=$5 dest=$6 len
    say "$variant" "$pitch" "$speed" "$phonemes" "$work/voiced.wav"
    len=$(soxi -D "$work/voiced.wav")
    if [ "$whisper" != 0 ]; then
        say whisper "$pitch" "$speed" "$phonemes" "$work/breath.wav"
        "${SOX[@]}" "$work/breath.wav" "$work/breath-fit.wav" pad 0 "$len" trim 0 "$len"
        "${SOX[@]}" -m -v 0.8 "$work/voiced.wav" -v "$whisper" "$work/breath-fit.wav" "$work/mixed.wav"
        mv "$work/mixed.wav" "$work/voiced.wav"
    fi
    "${SOX[@]}" "$work/voiced.wav" "$dest" fade q 0.015 -0 "$(echo "$len * 0.55" | bc -l)"
}

# laugh NAME VARIANT PAUSE P1 P2 P3 SHORT LONG WHISPER: three syllables,
# each lower than the one before, the last one drawn out (LONG phonemes,
# slower), with PAUSE seconds of silence between them.
laugh() {
    local name=$1 variant=$2 pause=$3 p1=$4 p2=$5 p3=$6 short=$7 long=$8 whisper=$9
    syllable "$variant" "$p1" 140 "$short" "$whisper" "$work/$name-1.wav"
    syllable "$variant" "$p2" 140 "$short" "$whisper" "$work/$name-2.wav"
    syllable "$variant" "$p3" 105 "$long" "$whisper" "$work/$name-3.wav"
    "${SOX[@]}" -n -r "$RATE" -c 1 -b 16 "$work/$name-gap.wav" trim 0 "$pause"
    "${SOX[@]}" "$work/$name-1.wav" "$work/$name-gap.wav" "$work/$name-2.wav" \
        "$work/$name-gap.wav" "$work/$name-3.wav" "$work/$name-dry.wav"
}

# finish IN OUT FADE: fade out the last FADE seconds, 16 bits, set the peak.
finish() { "${SOX[@]}" "$1" -b 16 "$2" fade t 0.003 -0 "$3" gain -n "$PEAK"; }

# --- Batu: a short, bright "ah!" of a boy of twelve ----------------------
# A light voice spoken as an exclamation, so its pitch falls (about 310 to
# 220 Hz once raised); raised a whole tone so the formants sit a little above
# a grown voice's. A hard start, a quick decay, a touch of a small room.
say f2 85 180 "'a:" "$work/ah.wav"
"${SOX[@]}" "$work/ah.wav" "$work/ah-eq.wav" \
    pitch 200 highpass 180 lowpass 8000 equalizer 3000 1.2q +2 equalizer 300 1q -2
"${SOX[@]}" "$work/ah-eq.wav" "$work/ah-wet.wav" \
    fade q 0.003 -0 0.16 pad 0 0.1 reverb 20 60 20 0 0 -4
finish "$work/ah-wet.wav" "$out/batu-ah.wav" 0.05

# 1. The Forest Guardian: woody and low. A deep, rounded "ho", the lowest
# of the three (about 60 Hz), with a hollow-log body: warm low mids, a short
# comb echo that rings like a hollow trunk, no top; a soft, wide forest reverb.
laugh guardian m1 0.24 26 18 10 "h'oU" "h'o@" 0
"${SOX[@]}" "$work/guardian-dry.wav" "$work/guardian-wet.wav" \
    pitch -300 tempo 0.9 \
    highpass 45 lowpass 2400 equalizer 260 0.9q +5 equalizer 1300 1q -4 \
    echo 0.9 0.8 5.5 0.35 9 0.2 \
    pad 0.01 1.2 reverb 80 70 90 0 15 -2 compand 0.002,0.25 6:-60,-60,-24,-14,0,-7
finish "$work/guardian-wet.wav" "$out/boss-1-laugh.wav" 0.4

# 2. The Stone Gatekeeper: stony, harsh, gravelly. A hard "ha" in a croaking
# voice (about 80 Hz), driven into grit and shaken by a fast tremor like
# gravel grinding, with a hard bright edge; a long, barely damped stone hall
# with a slap echo off the far wall.
laugh gatekeeper croak 0.26 32 24 16 "h'a" "h'A:" 0
"${SOX[@]}" "$work/gatekeeper-dry.wav" "$work/gatekeeper-wet.wav" \
    pitch -100 tempo 0.88 \
    overdrive 16 35 tremolo 29 40 \
    highpass 80 lowpass 5500 equalizer 170 1q +3 equalizer 2300 1.3q +4 \
    pad 0.01 1.4 echo 0.85 0.75 110 0.2 reverb 90 15 100 0 25 -1
finish "$work/gatekeeper-wet.wav" "$out/boss-2-laugh.wav" 0.45

# 3. The Ashen Mill Warden: hoarse, breathy, rasping. Each "ha" is spoken
# twice, voiced and whispered, and the two are mixed so breath runs through
# the voice (about 105 Hz, the highest of the three); a fast, rough tremor
# rasps it, the low end is thinned, the hiss lifted; a dry, sooty room.
laugh warden m7 0.22 58 50 42 "h'a" "h'a:" 1.0
"${SOX[@]}" "$work/warden-dry.wav" "$work/warden-wet.wav" \
    tempo 0.86 \
    tremolo 47 50 overdrive 7 30 \
    highpass 170 lowpass 7000 equalizer 3300 1.2q +5 equalizer 380 1q -3 \
    pad 0.01 1.0 reverb 60 80 60 0 8 -3
finish "$work/warden-wet.wav" "$out/boss-3-laugh.wav" 0.35
