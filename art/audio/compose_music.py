#!/usr/bin/env python3
"""The Lantern Forest theme, "enchanted-forest": composed and rendered here.

A calm 6/8 piece in D Dorian at 90 dotted-quarter beats a minute (two beats to
the bar), 64 bars in four sections, A A' B A, about 85 seconds:

  A   (bars  1-16)  the tune on a breathy end-blown flute over a rolling
                    plucked-string arpeggio, a soft string pad and a light
                    frame drum;
  A'  (bars 17-32)  the tune varied and lifted an octave in places, the
                    arpeggio climbing higher, the drum a little busier;
  B   (bars 33-48)  a brighter middle on F, C, G and E minor: long high flute
                    notes, the strings rolled as chords, the pad fuller;
  A   (bars 49-64)  the tune again, its last bars turned towards A minor so
                    that the final bar leads straight back into the first.

Voices: a Karplus-Strong plucked string (a delay line fed with a filtered
noise burst, tuned with an allpass), a flute (a near-sine tone with a pitch
scoop, delayed vibrato and band-passed breath noise), a string pad (pairs of
detuned soft wavetable voices) and a frame drum (a falling low tone with a
thump of noise, and a small high "tek").

The loop is seamless by construction: time is circular. Every sound that
rings past the last sample (string tails, flute releases, the pad's release)
is wrapped around and added to the start, and the echo and reverb run over the
end of the piece before they run over the piece, so that their state at the
first sample is the state they would be in after the last. Played end to end
the file is then one unbroken, periodic performance: the last sample meets the
first without a step, and neither end is silent.

Only the standard library is used. The work is split into time segments that
render in parallel; a fixed seed makes every run identical.

  compose_music.py OUT.wav [--mp3 OUT.mp3]

writes a 44100 Hz 16-bit stereo WAV peaking at -1 dBFS and, with --mp3,
encodes it with lame -V4 so that a gapless decoder (one that reads the LAME
tag, as libmpg123 and lame --decode do) gets back exactly the loop.
"""
import argparse
import array
import math
import multiprocessing
import os
import random
import subprocess
import sys
import wave

SR = 44100
BEATS_PER_MINUTE = 90                      # dotted quarters
EIGHTH = round(SR * 60 / BEATS_PER_MINUTE / 3)   # 9800 samples
BAR = 6 * EIGHTH
BARS = 64
LENGTH = BAR * BARS                        # the loop, in samples
SEED = 1905
PEAK = 10 ** (-1 / 20)                     # -1 dBFS
SEGMENT = 2 * BAR                          # one parallel work unit

TABLE_SIZE = 4096

# ---------------------------------------------------------------- the score

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'A4' -> 69, 'F#5' -> 78."""
    pitch = NOTE_INDEX[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pitch, rest = pitch + 1, rest[1:]
    elif rest.startswith("b"):
        pitch, rest = pitch - 1, rest[1:]
    return pitch + 12 * (int(rest) + 1)


def hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# Chords: the pluck's bass root, the chord's third above it, and the pad's
# voicing (kept between C3 and G4, moving by small steps).
CHORDS = {
    "Dm": ("D3", 3, ["D3", "A3", "D4", "F4"]),
    "C":  ("C3", 4, ["C3", "G3", "C4", "E4"]),
    "G":  ("G2", 4, ["D3", "G3", "B3", "D4"]),
    "F":  ("F2", 4, ["C3", "F3", "A3", "C4"]),
    "Am": ("A2", 3, ["E3", "A3", "C4", "E4"]),
    "Em": ("E2", 3, ["E3", "G3", "B3", "E4"]),
}

HARMONY_A = "Dm C G Dm  Dm F C Am  Dm C G Dm  F G Am Dm".split()
HARMONY_B = "F C G Am  F C Em Am  F G Em Am  F G Em Am".split()
HARMONY_END = HARMONY_A[:12] + "F G C Am".split()

# The tune, one string a bar: NOTE:EIGHTHS, or rN for a rest.
TUNE_A = [
    "r2 A4:1 D5:3", "E5:2 D5:1 C5:3", "B4:3 G4:2 A4:1", "A4:6",
    "r2 A4:1 D5:2 E5:1", "F5:3 E5:2 D5:1", "E5:2 C5:1 G4:3", "A4:6",
    "r2 D5:1 F5:3", "G5:2 F5:1 E5:3", "D5:3 B4:2 D5:1", "A4:3 F4:2 G4:1",
    "A4:3 C5:3", "B4:2 A4:1 G4:3", "E4:2 F4:1 G4:2 E4:1", "D4:6",
]
TUNE_A_VARIED = [
    "r2 A4:1 D5:2 F5:1", "E5:1 F5:1 E5:1 D5:1 C5:2", "B4:2 C5:1 D5:2 B4:1", "A4:6",
    "r2 A5:1 G5:2 F5:1", "F5:3 G5:2 A5:1", "G5:2 E5:1 C5:3", "A4:3 B4:2 C5:1",
    "D5:3 F5:3", "G5:2 A5:1 G5:2 E5:1", "D5:2 B4:1 G4:3", "A4:6",
    "C5:2 A4:1 F4:3", "G4:2 A4:1 B4:3", "C5:2 B4:1 A4:2 G4:1", "A4:2 F4:1 D4:3",
]
TUNE_B = [
    "A5:3 G5:2 F5:1", "E5:6", "D5:3 G5:3", "E5:6",
    "F5:2 E5:1 F5:2 A5:1", "G5:3 E5:3", "B4:2 D5:1 E5:3", "C5:3 A4:3",
    "F5:3 A5:3", "B5:2 A5:1 G5:3", "G5:2 E5:1 B4:3", "C5:3 E5:3",
    "F5:2 E5:1 D5:3", "D5:2 B4:1 G4:3", "E5:2 D5:1 B4:2 G4:1", "A4:4 r2",
]
TUNE_END = TUNE_A[:12] + [
    "A4:3 C5:3", "B4:2 A4:1 G4:3", "E4:2 F4:1 G4:2 E4:1", "A4:4 r2",
]

# Arpeggio patterns, one entry an eighth: chord tones above the bass root
# ("1" root, "5" fifth, "8" octave, "10" tenth, "12" twelfth, "15" two
# octaves); a "+" joins tones rolled together as a chord; "." is silence.
ARPEGGIO_A = ["1", "5", "8", "10", "8", "5"]
ARPEGGIO_CLIMB = ["1", "5", "8", "10", "12", "10"]
ARPEGGIO_ROLLED = ["1+5+10", ".", "12", "8+15", ".", "10"]

# Frame drum patterns: (eighth, stroke, strength).
DRUM_A = [(0, "dum", 1.0), (3, "tek", 0.55), (5, "tek", 0.25)]
DRUM_BUSY = [(0, "dum", 1.0), (2, "tek", 0.22), (3, "tek", 0.6), (4, "dum", 0.35), (5, "tek", 0.3)]
DRUM_LIGHT = [(0, "dum", 0.75), (3, "tek", 0.35)]
DRUM_FILL = [(0, "dum", 1.0), (2, "tek", 0.3), (3, "tek", 0.6), (4, "tek", 0.4), (5, "tek", 0.5)]

SECTIONS = [
    # harmony, tune, arpeggio, drum, pad strength, flute strength
    (HARMONY_A, TUNE_A, ARPEGGIO_A, DRUM_A, 0.75, 0.9),
    (HARMONY_A, TUNE_A_VARIED, ARPEGGIO_CLIMB, DRUM_BUSY, 0.85, 0.95),
    (HARMONY_B, TUNE_B, ARPEGGIO_ROLLED, DRUM_LIGHT, 1.1, 1.0),
    (HARMONY_END, TUNE_END, ARPEGGIO_A, DRUM_BUSY, 0.85, 0.9),
]

INTERVALS = {"1": 0, "5": 7, "8": 12, "12": 19, "15": 24}

# Levels and reverb sends of the voices.
PLUCK_LEVEL, PLUCK_SEND = 0.45, 0.30
FLUTE_LEVEL, FLUTE_SEND, FLUTE_ECHO = 0.25, 0.40, 0.22
PAD_LEVEL, PAD_SEND = 0.045, 0.45
DUM_LEVEL, TEK_LEVEL, DRUM_SEND = 0.42, 0.32, 0.12


def pan_gains(pan):
    """Constant-power gains for a position from -1 (left) to 1 (right)."""
    angle = (pan + 1) * math.pi / 4
    return math.cos(angle), math.sin(angle)


def build_events():
    """Every note of the piece as (start, length, kind, parameters, seed)."""
    rng = random.Random(SEED)
    events = []

    def add(start, length, kind, params):
        events.append((start, length, kind, params, rng.randrange(1 << 30)))

    bar = 0
    previous_flute = None
    for harmony, tune, arpeggio, drum, pad_strength, flute_strength in SECTIONS:
        for i in range(16):
            chord = harmony[i]
            root_name, third, voicing = CHORDS[chord]
            root = midi(root_name)
            t0 = bar * BAR
            last_bar_of_section = i == 15

            # Plucked-string arpeggio.
            for eighth, cell in enumerate(arpeggio):
                if cell == ".":
                    continue
                accent = 1.0 if eighth in (0, 3) else 0.68
                for k, tone in enumerate(cell.split("+")):
                    step = 12 + third if tone == "10" else INTERVALS[tone]
                    note = root + step
                    jitter = int(rng.uniform(-0.004, 0.004) * SR)
                    start = t0 + eighth * EIGHTH + jitter + int(k * 0.028 * SR)
                    strength = accent * rng.uniform(0.9, 1.05) * (0.85 if k else 1.0)
                    length = int(pluck_seconds(hz(note)) * SR)
                    add(start, length, "pluck", (hz(note), strength, pan_for_pluck(note)))

            # Pad: one chord a bar, swelling in and overlapping the next.
            notes = [hz(midi(n)) for n in voicing]
            hold = BAR
            add(t0, hold + int(PAD_RELEASE * SR), "pad", (notes, pad_strength, hold))

            # Frame drum.
            pattern = DRUM_FILL if last_bar_of_section and drum is not DRUM_LIGHT else drum
            for eighth, stroke, strength in pattern:
                start = t0 + eighth * EIGHTH + int(rng.uniform(-0.003, 0.003) * SR)
                strength *= rng.uniform(0.9, 1.05)
                length = int((0.6 if stroke == "dum" else 0.16) * SR)
                add(start, length, stroke, (strength,))

            # Flute.
            position = 0
            for token in tune[i].split():
                if token.startswith("r"):
                    position += int(token[1:])
                    previous_flute = None
                    continue
                name, eighths = token.split(":")
                eighths = int(eighths)
                f = hz(midi(name))
                start = t0 + position * EIGHTH
                hold = eighths * EIGHTH
                # a long note is played a little louder, a passing one softer
                strength = flute_strength * (0.85 + 0.05 * min(eighths, 3))
                add(start, hold + int(FLUTE_RELEASE * SR), "flute",
                    (f, strength, hold, previous_flute))
                previous_flute = f
                position += eighths
            bar += 1
    return events


def pan_for_pluck(note):
    """Low strings near the middle, high ones to the left."""
    return -0.15 - 0.45 * min(max((note - 40) / 40, 0), 1)


# --------------------------------------------------------------- the voices

def pluck_seconds(f):
    """How long a plucked string rings (to -60 dB): low ones longer."""
    return min(max(2.3 * (110 / f) ** 0.35, 0.9), 2.6)


def render_pluck(start, length, params, seed, a, b, out):
    f, strength, pan = params
    rng = random.Random(seed)
    gain_l, gain_r = pan_gains(pan)
    level = PLUCK_LEVEL * strength
    period = SR / f
    n = int(period - 0.5)
    frac = period - 0.5 - n
    if frac < 0.2:
        n, frac = n - 1, frac + 1
    coef = (1 - frac) / (1 + frac)
    loss = 0.001 ** (period / (pluck_seconds(f) * SR))

    # The excitation: a soft noise burst (low-passed twice, brighter for a
    # stronger pluck), with a notch for a pluck a little off the string's end.
    smooth = 0.16 + 0.12 * min(strength, 1)
    burst, y, z = [], 0.0, 0.0
    for _ in range(n):
        y += smooth * (rng.uniform(-1, 1) - y)
        z += smooth * (y - z)
        burst.append(z)
    offset = max(1, int(n * 0.14))
    line = [burst[i] - 0.8 * burst[i - offset] for i in range(n)]
    mean = sum(line) / n
    line = [v - mean for v in line]
    top = max(abs(v) for v in line) or 1.0
    line = [v / top for v in line]

    dl, dr, send = out[0], out[1], out[2]
    begin = max(start, a)
    end = min(start + length, b)
    attack = int(0.003 * SR)
    fade = int(0.12 * length)
    fade_from = length - fade
    index, last, ap_in, ap_out = 0, 0.0, 0.0, 0.0
    for k in range(end - start):
        v = line[index]
        average = 0.5 * (v + last)   # also what is heard: a little softer
        x = loss * average
        last = v
        ap_out = coef * (x - ap_out) + ap_in
        ap_in = x
        line[index] = ap_out
        index += 1
        if index == n:
            index = 0
        t = start + k
        if t < begin:
            continue
        g = level
        if k < attack:
            g *= k / attack
        elif k > fade_from:
            g *= (length - k) / fade
        s = average * g
        j = t - a
        dl[j] += s * gain_l
        dr[j] += s * gain_r
        send[j] += s * PLUCK_SEND


def make_table(harmonics):
    table = [0.0] * TABLE_SIZE
    for number, amplitude in harmonics:
        for i in range(TABLE_SIZE):
            table[i] += amplitude * math.sin(2 * math.pi * number * i / TABLE_SIZE)
    top = max(abs(v) for v in table)
    return [v / top for v in table] + [table[0] / top]


# A near-sine flute tone, a little second and third harmonic for body.
FLUTE_TABLE = make_table([(1, 1.0), (2, 0.16), (3, 0.07), (4, 0.02)])
# A soft bowed-string tone: a gently falling saw-like series.
PAD_TABLE = make_table([(k, math.exp(-k / 5.0) / k ** 0.7) for k in range(1, 13)])

FLUTE_RELEASE = 0.16
FLUTE_PAN = 0.22
PAD_ATTACK, PAD_RELEASE = 0.7, 1.2


def bandpass(fc, q):
    """Biquad band-pass coefficients (0 dB peak): b0, b2, a1, a2."""
    w = 2 * math.pi * fc / SR
    alpha = math.sin(w) / (2 * q)
    a0 = 1 + alpha
    return alpha / a0, -alpha / a0, -2 * math.cos(w) / a0, (1 - alpha) / a0


def render_flute(start, length, params, seed, a, b, out):
    f, strength, hold, came_from = params
    rng = random.Random(seed)
    gain_l, gain_r = pan_gains(FLUTE_PAN)
    level = FLUTE_LEVEL * strength
    tongued = came_from is None
    attack = int((0.09 if tongued else 0.05) * SR)
    release = length - hold
    # Pitch: a tongued note scoops up from a quarter-tone below, a legato
    # one glides from the note before it.
    glide_from = f * 2 ** (-45 / 1200) if tongued else came_from
    glide = int((0.07 if tongued else 0.045) * SR)
    vibrato_rate = 4.7 + rng.uniform(-0.3, 0.3)
    vibrato_depth = 0.0045
    vibrato_delay, vibrato_rise = int(0.28 * SR), int(0.45 * SR)
    vibrato_phase = rng.uniform(0, 2 * math.pi)
    b0, b2, a1, a2 = bandpass(f, 3.5)
    h0, h2, g1, g2 = bandpass(min(f * 3.2, 6000), 0.9)
    x1 = x2 = y1 = y2 = 0.0
    u1 = u2 = w1 = w2 = 0.0
    dark = 0.0
    phase = rng.uniform(0, TABLE_SIZE)
    table = FLUTE_TABLE
    scale = TABLE_SIZE / SR
    dl, dr, send = out[0], out[1], out[2]
    echo = out[3]
    begin = max(start, a)
    end = min(start + length, b)
    tau = 2 * math.pi / SR
    for k in range(end - start):
        # frequency
        if k < glide:
            p = k / glide
            p = p * p * (3 - 2 * p)
            freq = glide_from + (f - glide_from) * p
        else:
            freq = f
        if k > vibrato_delay:
            depth = vibrato_depth * min(1.0, (k - vibrato_delay) / vibrato_rise)
            freq *= 1 + depth * math.sin(vibrato_phase + tau * vibrato_rate * k)
        phase += freq * scale
        if phase >= TABLE_SIZE:
            phase -= TABLE_SIZE
        i = int(phase)
        tone = table[i] + (table[i + 1] - table[i]) * (phase - i)
        # breath: darkened noise, centred on the note, and a wider airy band
        # above it
        dark += 0.4 * (rng.random() - 0.5 - dark)
        x = dark
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        w = h0 * x + h2 * u2 - g1 * w1 - g2 * w2
        u2, u1, w2, w1 = u1, x, w1, w
        # envelope
        if k < attack:
            p = k / attack
            env = 0.5 - 0.5 * math.cos(math.pi * p)
            chiff = (1 - p) * (1.6 if tongued else 0.5)
        else:
            env = 1.0 - 0.12 * min(1.0, (k - attack) / (hold + 1))
            chiff = 0.0
            if k > hold:
                p = (k - hold) / release
                env *= 0.5 + 0.5 * math.cos(math.pi * min(p, 1.0))
        t = start + k
        if t < begin:
            continue
        s = level * env * (tone + 3.0 * y + (0.8 + 2.4 * chiff) * w)
        j = t - a
        dl[j] += s * gain_l
        dr[j] += s * gain_r
        send[j] += s * FLUTE_SEND
        echo[j] += s * FLUTE_ECHO


def render_pad(start, length, params, seed, a, b, out):
    notes, strength, hold = params
    rng = random.Random(seed)
    begin = max(start, a)
    end = min(start + length, b)
    if begin >= end:
        return
    attack = int(PAD_ATTACK * SR)
    release = length - hold
    # The envelope over the part of the chord inside this segment.
    env = []
    for t in range(begin, end):
        k = t - start
        e = 0.5 - 0.5 * math.cos(math.pi * k / attack) if k < attack else 1.0
        if k > hold:
            e *= 0.5 + 0.5 * math.cos(math.pi * (k - hold) / release)
        env.append(e * PAD_LEVEL * strength)
    dl, dr, send = out[0], out[1], out[2]
    table = PAD_TABLE
    base = begin - a
    for f in notes:
        for detune, pan in ((-7, -0.7), (7, 0.7)):
            gain_l, gain_r = pan_gains(pan)
            inc = f * 2 ** (detune / 1200) * TABLE_SIZE / SR
            phase = (rng.uniform(0, TABLE_SIZE) + inc * (begin - start)) % TABLE_SIZE
            j = base
            for e in env:
                s = table[int(phase)] * e
                phase += inc
                if phase >= TABLE_SIZE:
                    phase -= TABLE_SIZE
                dl[j] += s * gain_l
                dr[j] += s * gain_r
                send[j] += s * PAD_SEND
                j += 1


def render_drum(start, length, params, seed, a, b, out, stroke):
    (strength,) = params
    rng = random.Random(seed)
    dl, dr, send = out[0], out[1], out[2]
    begin = max(start, a)
    end = min(start + length, b)
    tau = 2 * math.pi / SR
    attack = int(0.0012 * SR)
    phase = ring = 0.0
    y = 0.0
    x1 = x2 = y1 = y2 = 0.0
    b0, b2, a1, a2 = bandpass(2600, 1.3)
    if stroke == "dum":
        level, gain_l, gain_r = DUM_LEVEL * strength, *pan_gains(0.0)
    else:
        level, gain_l, gain_r = TEK_LEVEL * strength, *pan_gains(0.15)
    fade_from = int(length * 0.8)
    for k in range(end - start):
        t = k / SR
        noise = rng.uniform(-1, 1)
        if stroke == "dum":
            # the skin's low tone falls as it settles; a ring mode above it;
            # a short thump of low-passed noise
            phase += tau * (64 + 46 * math.exp(-t / 0.035))
            ring += tau * 181
            y += 0.08 * (noise - y)
            s = (math.sin(phase) * math.exp(-t / 0.17)
                 + 0.18 * math.sin(ring) * math.exp(-t / 0.06)
                 + 1.4 * y * math.exp(-t / 0.012))
        else:
            # a fingertip near the rim: bright noise and a little knock
            phase += tau * 430
            v = b0 * noise + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, noise, y1, v
            s = v * math.exp(-t / 0.022) * 2.2 + 0.35 * math.sin(phase) * math.exp(-t / 0.03)
        if start + k < begin:
            continue
        if k < attack:
            s *= k / attack
        elif k > fade_from:
            s *= (length - k) / (length - fade_from)
        s *= level
        j = start + k - a
        dl[j] += s * gain_l
        dr[j] += s * gain_r
        send[j] += s * DRUM_SEND


def render_segment(index):
    """The dry mix and the two effect sends over one segment of the loop."""
    a = index * SEGMENT
    b = min(a + SEGMENT, LENGTH)
    size = b - a
    out = [array.array("d", bytes(8 * size)) for _ in range(4)]
    for start, length, kind, params, seed in EVENTS:
        if SOLO and kind not in SOLO:
            continue
        # time is circular: a note also sounds one loop earlier and later
        for shift in (-LENGTH, 0, LENGTH):
            s = start + shift
            if s < b and s + length > a:
                if kind == "pluck":
                    render_pluck(s, length, params, seed, a, b, out)
                elif kind == "flute":
                    render_flute(s, length, params, seed, a, b, out)
                elif kind == "pad":
                    render_pad(s, length, params, seed, a, b, out)
                else:
                    render_drum(s, length, params, seed, a, b, out, kind)
    return index, out


# -------------------------------------------------------- echo and reverb

PREROLL = 8 * SR          # how much of the end runs through the effects first
ECHO_DELAY = 3 * EIGHTH   # a dotted quarter, one beat
ECHO_FEEDBACK = 0.38
COMBS = (1557, 1617, 1491, 1422)
ALLPASSES = (556, 441)
STEREO_SPREAD = 23
COMB_FEEDBACK = 0.83
COMB_DAMP = 0.35
REVERB_PREDELAY = int(0.018 * SR)
REVERB_LEVEL = 0.24
HIGH_CUT = 9000           # Hz


def finish_channel(args):
    """One channel of the final mix: the dry voices, a ping-pong echo of the
    flute, a reverb of everything (four damped feedback combs, two
    allpasses), and a gentle high cut over the whole so nothing is harsh."""
    channel, dry, send, echo_send = args
    n = LENGTH
    total = PREROLL + n

    # Ping-pong echo: left repeats first, the right a beat after.
    line_l = [0.0] * ECHO_DELAY
    line_r = [0.0] * ECHO_DELAY
    mine = array.array("d", bytes(8 * total))
    pos = 0
    tone_l = tone_r = 0.0
    for t in range(total):
        x = echo_send[(t - PREROLL) % n]
        out_l, out_r = line_l[pos], line_r[pos]
        tone_l += 0.45 * (x + ECHO_FEEDBACK * out_r - tone_l)
        tone_r += 0.45 * (ECHO_FEEDBACK * out_l - tone_r)
        line_l[pos], line_r[pos] = tone_l, tone_r
        pos += 1
        if pos == ECHO_DELAY:
            pos = 0
        mine[t] = out_l if channel == 0 else out_r

    spread = STEREO_SPREAD * channel
    combs = [[0.0] * (d + spread) for d in COMBS]
    comb_pos = [0] * len(COMBS)
    comb_store = [0.0] * len(COMBS)
    allpasses = [[0.0] * (d + spread) for d in ALLPASSES]
    allpass_pos = [0] * len(ALLPASSES)
    predelay = [0.0] * REVERB_PREDELAY
    pre_pos = 0
    wet = array.array("d", bytes(8 * n))
    feedback, damp = COMB_FEEDBACK, COMB_DAMP
    for t in range(total):
        x = predelay[pre_pos]
        predelay[pre_pos] = send[(t - PREROLL) % n] + 0.5 * mine[t]
        pre_pos += 1
        if pre_pos == REVERB_PREDELAY:
            pre_pos = 0
        acc = 0.0
        for m, line in enumerate(combs):
            p = comb_pos[m]
            y = line[p]
            comb_store[m] = y * (1 - damp) + comb_store[m] * damp
            line[p] = x + comb_store[m] * feedback
            p += 1
            comb_pos[m] = 0 if p == len(line) else p
            acc += y
        y = acc * 0.25
        for m, line in enumerate(allpasses):
            p = allpass_pos[m]
            buffered = line[p]
            line[p] = y + buffered * 0.5
            y = buffered - y
            p += 1
            allpass_pos[m] = 0 if p == len(line) else p
        if t >= PREROLL:
            wet[t - PREROLL] = REVERB_LEVEL * y + 0.55 * mine[t]

    # The high cut: a one-pole low-pass, run round the loop once before
    # its output is kept so that it too starts in the state it ends in.
    k = 1 - math.exp(-2 * math.pi * HIGH_CUT / SR)
    mix = array.array("d", bytes(8 * n))
    y = 0.0
    for t in range(n - SR, n):
        y += k * (dry[t] + wet[t] - y)
    for t in range(n):
        y += k * (dry[t] + wet[t] - y)
        mix[t] = y
    return channel, mix


# ------------------------------------------------------------------ main

EVENTS = build_events()
SOLO = set()   # when not empty, only these kinds of note are played


def render():
    segments = (LENGTH + SEGMENT - 1) // SEGMENT
    with multiprocessing.Pool(min(os.cpu_count() or 1, 16)) as pool:
        parts = dict(pool.map(render_segment, range(segments)))
        buses = [array.array("d") for _ in range(4)]
        for index in range(segments):
            for bus, part in zip(buses, parts[index]):
                bus.extend(part)
        dry_l, dry_r, send, echo = buses
        mixes = dict(pool.map(finish_channel, [(0, dry_l, send, echo), (1, dry_r, send, echo)]))
    return mixes[0], mixes[1]


def to_frames(left, right):
    """Interleaved 16-bit frames, the peak at PEAK."""
    top = max(max(left), -min(left), max(right), -min(right))
    scale = PEAK / top * 32767
    frames = array.array("h", bytes(4 * len(left)))
    frames[0::2] = array.array("h", (round(v * scale) for v in left))
    frames[1::2] = array.array("h", (round(v * scale) for v in right))
    return frames


def write_wav(path, frames):
    data = array.array("h", frames)
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as f:
        f.setnchannels(2)
        f.setsampwidth(2)
        f.setframerate(SR)
        f.writeframes(data.tobytes())


# An MP3 encoder sees silence before the first sample and after the last, so
# the coded edges of a loop differ from its middle. Instead the loop is coded
# with CONTEXT samples of its own end before it and of its start after it,
# and the LAME tag (which gapless decoders read to drop the encoder's delay
# and padding) is told to drop the context as well.
CONTEXT = 1152   # one frame; more and lame --decode no longer honours it


def crc16(data):
    """The CRC the LAME tag keeps of itself (polynomial 0x8005, reflected)."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def encode_mp3(frames, path):
    head, tail = frames[:2 * CONTEXT], frames[len(frames) - 2 * CONTEXT:]
    wrapped = tail + frames + head
    temporary = path + ".wav"
    write_wav(temporary, wrapped)
    try:
        subprocess.run(["lame", "--quiet", "-V4", temporary, path], check=True)
    finally:
        os.remove(temporary)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    # The first frame holds the Xing/Info header and the LAME tag after it.
    header = max(data.find(b"Xing", 0, 64), data.find(b"Info", 0, 64))
    tag = data.find(b"LAME", header)
    if header < 0 or tag < 0 or crc16(data[:190]) != int.from_bytes(data[190:192], "big"):
        sys.exit("compose_music: lame wrote no LAME tag to mark the loop in")
    at = tag + 21
    delay = (data[at] << 4) | (data[at + 1] >> 4)
    padding = ((data[at + 1] & 15) << 8) | data[at + 2]
    delay, padding = delay + CONTEXT, padding + CONTEXT
    if max(delay, padding) > 4095:
        sys.exit("compose_music: the loop's context does not fit the LAME tag")
    data[at:at + 3] = bytes([delay >> 4, ((delay & 15) << 4) | (padding >> 8), padding & 255])
    data[190:192] = crc16(data[:190]).to_bytes(2, "big")
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("wav", help="the WAV to write")
    parser.add_argument("--mp3", help="also encode it to this MP3 with lame -V4")
    parser.add_argument("--solo", help="play only these voices, for listening to one part: "
                        "a comma-separated list of pluck, flute, pad, dum, tek")
    args = parser.parse_args()
    if args.solo:
        SOLO.update(args.solo.split(","))
    frames = to_frames(*render())
    write_wav(args.wav, frames)
    if args.mp3:
        encode_mp3(frames, args.mp3)


if __name__ == "__main__":
    main()
