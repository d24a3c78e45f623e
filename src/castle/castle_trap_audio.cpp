/*
 * Synthesizes the trap sounds in code and plays them from the state of the trap clocks. initialize
 * fills the streams and must run before update does anything; update then compares each trap's
 * state with the remembered cue and starts a sound when a new one begins. One-shots and burner
 * loops keep their voices, so that later steps can follow the hero's distance, pause them or stop
 * them.
 */
#include "castle/castle_trap_audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "core/forest.h"

namespace batu {

namespace {
constexpr double TAU = 2 * std::numbers::pi;
// Fixed, and mixed with the kind's name, so a kind gets the same noise on every run and different
// kinds get different noise.
constexpr uint32_t SEED = 19741016;
// The roar's one-pole low-pass: how far it follows the noise each sample.
constexpr double LOW_PASS = 0.16;
// Short fades at both ends of a sound, in seconds, so that it does not begin or end with a click.
constexpr double ATTACK = 0.004;
constexpr double RELEASE = 0.012;
constexpr double PEAK = 0.92;
constexpr float DISTANCE_CURVE = 1.4f;
constexpr float AUDIBLE = 0.001f;
constexpr float LOOP_START = 0.001f;  // -60 dB
constexpr float LOOP_FLOOR = 0.0001f;
// Per second: a step of 1/60 s closes 1 - exp(-0.5), about 39%, of the distance to the target
// level.
constexpr float LOOP_FOLLOW = 30;
constexpr float BLADE_ZONE_LEFT = CastleTiming::SAFE_STARTS[CastleTiming::BLADES] + 60;
constexpr float BLADE_NEAR_MIN = 50;
constexpr float BLADE_NEAR_MAX = 220;
constexpr const char* BURNING = "burning";
constexpr const char* NEAR = "near";

// FNV-1a: the same on every standard library, unlike std::hash.
uint32_t name_hash(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// Scales the generator's raw 32-bit output to -1..1 by hand, because the standard distributions
// may give different numbers on different libraries.
double noise(std::mt19937& random) { return double(random()) / 4294967295.0 * 2 - 1; }

double sine(double hz, double t) { return std::sin(TAU * hz * t); }

// One sample of a voice: t is in seconds, u runs from 0 to 1 over the sound, and low and high are
// the two parts of the filtered noise. A kind that matches no test gets the scrape.
double voice_sample(const std::string& kind, double t, double u, double noise, double low, double high) {
    if (kind == "press_crank") {
        // The fourth power narrows the positive half of the wave into 19 sharp knocks a second;
        // max drops the negative half, which an even power would turn into extra knocks.
        const double r = std::pow(std::max(0.0, sine(19, t)), 4);
        return (0.7 * low + 0.18 * sine(93, t) + 0.09 * sine(273, t)) * (0.4 + 0.6 * r);
    }
    // Three layers die away at different speeds: after 0.1 s the noise is down to about 1%, the
    // thud to 15% and the metallic ring to 41%.
    if (kind == "press_hit")
        return 0.55 * sine(71, t) * std::exp(-19 * t) + 0.22 * noise * std::exp(-45 * t) +
               (0.18 * sine(317, t) + 0.13 * sine(509, t) + 0.07 * sine(863, t)) * std::exp(-9 * t);
    if (kind == "press_lift") {
        // The squared term makes the pitch climb: the frequency is 68 + 52t Hz, so 68 at the start
        // and 94 after half a second.
        const double groan = std::sin(TAU * (68 * t + 26 * t * t));
        const double wobble = sine(11, t);
        return (0.6 * low + 0.14 * groan) * (0.6 + 0.4 * wobble * wobble);
    }
    // The power moves the peak of the swell forward, to about 34% of the length instead of half.
    if (kind == "fire_ignite") return (1.4 * low + 0.16 * noise) * std::sin(std::numbers::pi * std::pow(u, 0.65));
    // The two tremors keep the factor between 0.51 and 0.99, so the roar wavers without dropping
    // out.
    if (kind == "fire_burn")
        return (1.25 * low + 0.11 * high) * (0.75 + 0.14 * sine(5, t) + 0.1 * sine(13.75, t));
    // The blade's scrape.
    return (0.34 * high + 0.3 * low + 0.09 * sine(1471, t) + 0.055 * sine(2237, t)) *
           std::pow(std::max(0.0, std::sin(std::numbers::pi * u)), 0.7) *
           (0.62 + 0.22 * sine(37, t) + 0.16 * sine(67, t));
}

// Makes keys such as "fire2", under which cues and loops are filed.
std::string trap_key(const char* trap, int i) { return trap + std::to_string(i); }
}  // namespace

std::vector<int16_t> CastleTrapAudio::synthesize(const std::string& kind) {
    auto found = LENGTHS.find(kind);
    if (found == LENGTHS.end()) return {};
    const double d = found->second;
    // The whole part of rate x length; the nudge keeps a decimal length from losing a sample.
    const int n = int(RATE * d + 1e-6);
    std::mt19937 random(SEED + name_hash(kind));
    std::vector<int16_t> samples(size_t(std::max(n, 0)));
    double low = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        const double white = noise(random);
        // Carries over from sample to sample and must be updated before the voice is mixed, since
        // white - low serves as the high part.
        low += LOW_PASS * (white - low);
        double v = voice_sample(kind, t, t / d, white, low, white - low);
        v *= std::min(1.0, t / ATTACK) * std::min(1.0, (d - t) / RELEASE);
        // The clamp comes before the conversion, so a loud mix flattens at 0.92 * 32767 instead of
        // overflowing int16_t.
        samples[size_t(i)] = int16_t(std::clamp(v, -PEAK, PEAK) * 32767);
    }
    return samples;
}

// Keeps a pointer to `audio`, which therefore has to outlive its use here.
void CastleTrapAudio::initialize(platform::Audio& audio) {
    audio_ = &audio;
    stop();
    streams.clear();
    for (const auto& [kind, length] : LENGTHS) streams[kind] = audio.make_sound(synthesize(kind), RATE, kind);
}

std::shared_ptr<const platform::Sound> CastleTrapAudio::stream(const std::string& kind) const {
    auto it = streams.find(kind);
    return it == streams.end() ? nullptr : it->second;
}

float CastleTrapAudio::_gain(const Forest& g, float x, const std::string& kind) const {
    auto gain = GAINS.find(kind);
    if (g._effects_silent() || gain == GAINS.end()) return 0;
    // Falls from 1 at the hero to 0 at HEARING; with the curve, half that distance leaves 0.5^1.4,
    // about 38% of the gain.
    const float nearness = std::clamp(1 - std::fabs(x - g.p.x) / HEARING, 0.0f, 1.0f);
    return gain->second * g.effects_level * std::pow(nearness, DISTANCE_CURVE);
}

void CastleTrapAudio::_one_shot(const Forest& g, const std::string& kind, float x) {
    const float gain = _gain(g, x, kind);
    auto sound = stream(kind);
    // A sound skipped here is not made up for later: its cue is already remembered, so coming
    // closer does not start it halfway through.
    if (!audio_ || !sound || gain <= AUDIBLE) return;
    shots.push_back({audio_->play(sound, gain, GROUP), kind, x});
}

void CastleTrapAudio::update(const Forest& g, const CastleTiming& timing, float dt) {
    if (!audio_) return;
    const bool paused = g.mode == Mode::paused;
    // Any mode besides playing and paused ends all sounds and forgets the cues.
    if (!paused && g.mode != Mode::playing) {
        stop();
        return;
    }
    // Both calls come before the paused return, because they also resume the voices once the pause
    // is over.
    _level_shots(g, paused);
    _pause_loops(paused);
    if (paused) {
        // The burner update does not run while paused, so effects turned off during a pause must
        // silence the loops here.
        if (g._effects_silent()) _silence_loops();
        return;
    }
    _update_presses(g, timing);
    _update_burners(g, timing, dt);
    _update_blades(g, timing);
}

void CastleTrapAudio::stop() {
    if (audio_) {
        for (const Shot& shot : shots) audio_->stop(shot.voice);
        for (const auto& [key, loop] : loops) audio_->stop(loop.voice);
    }
    shots.clear();
    loops.clear();
    // With the cues gone, a trap still in the middle of a state counts as new at the next update.
    cues.clear();
}

void CastleTrapAudio::_level_shots(const Forest& g, bool paused) {
    // Voices that have ended go first, so the loop below touches only those still held by the
    // audio.
    std::erase_if(shots, [&](const Shot& shot) { return !audio_->voice(shot.voice); });
    for (const Shot& shot : shots) {
        const float gain = _gain(g, shot.x, shot.kind);
        audio_->set_paused(shot.voice, paused);
        audio_->set_gain(shot.voice, gain <= AUDIBLE ? 0.0f : gain);
    }
}

void CastleTrapAudio::_pause_loops(bool paused) {
    for (const auto& [key, loop] : loops) audio_->set_paused(loop.voice, paused);
}

void CastleTrapAudio::_silence_loops() {
    for (auto& [key, loop] : loops) {
        loop.level = 0;
        audio_->set_gain(loop.voice, 0);
    }
}

// True only on entering a non-empty state. An empty one is remembered too, so the same state can
// sound again next cycle: "press_hit" held for many steps plays once, and again after the state
// has changed in between.
bool CastleTrapAudio::_cue(const std::string& key, const std::string& state) {
    std::string& remembered = cues[key];
    const bool changed = !state.empty() && state != remembered;
    remembered = state;
    return changed;
}

void CastleTrapAudio::_update_presses(const Forest& g, const CastleTiming& timing) {
    for (int i = 0; i < CastleTiming::PRESS_COUNT; ++i) {
        const float phase = timing.press_phase(i);
        // Stays empty while the head waits and also while it falls, from 2.35 to 2.55, so the
        // crank is followed by a short gap before the hit.
        std::string state;
        if (timing.press_warning(i)) state = "press_crank";
        else if (phase >= CastleTiming::PRESS_DOWN_START && phase < CastleTiming::PRESS_RISE_START) state = "press_hit";
        else if (phase >= CastleTiming::PRESS_RISE_START) state = "press_lift";
        if (_cue(trap_key("press", i), state)) _one_shot(g, state, CastleTiming::PRESS_X[size_t(i)]);
    }
}

void CastleTrapAudio::_update_burners(const Forest& g, const CastleTiming& timing, float dt) {
    for (int i = 0; i < CastleTiming::FIRE_COUNT; ++i) {
        const std::string key = trap_key("fire", i);
        const float x = CastleTiming::FIRE_X[size_t(i)];
        const bool active = timing.fire_active(i);
        if (_cue(key, active ? BURNING : "")) _one_shot(g, "fire_ignite", x);
        const float target = active ? _gain(g, x, "fire_burn") : 0.0f;
        auto found = loops.find(key);
        if (found == loops.end()) {
            // Starts almost silent and lets the following steps raise the level, so the roar fades
            // in.
            if (target > AUDIBLE) loops[key] = {audio_->play(stream("fire_burn"), LOOP_START, GROUP, true), LOOP_START};
            continue;
        }
        Loop& loop = found->second;
        loop.level += (target - loop.level) * (1 - std::exp(-LOOP_FOLLOW * dt));
        // Turning effects off skips the fade.
        if (g._effects_silent()) loop.level = 0;
        audio_->set_gain(loop.voice, loop.level <= LOOP_FLOOR ? 0.0f : loop.level);
        // Waits for the fade to finish before stopping. A flame still burning but out of hearing
        // also has target 0; its loop ends and can start again when the hero returns.
        if (target <= 0 && loop.level < AUDIBLE) {
            audio_->stop(loop.voice);
            // Must stay the last step, since `loop` refers into the erased entry.
            loops.erase(found);
        }
    }
}

void CastleTrapAudio::_update_blades(const Forest& g, const CastleTiming& timing) {
    const bool in_pass = g.p.x >= BLADE_ZONE_LEFT && g.p.x <= CastleTiming::BLADE_EXIT;
    for (int i = 0; i < CastleTiming::BLADE_COUNT; ++i) {
        const float x = timing.blade_position(i).x;
        const float ahead = x - g.p.x;
        // Blades roll left, so one to the hero's right is coming at him: the scrape sounds once as
        // it gets within 220 units, and the cue clears when it is closer than 50.
        const bool near = in_pass && ahead >= BLADE_NEAR_MIN && ahead <= BLADE_NEAR_MAX;
        if (_cue(trap_key("blade", i), near ? NEAR : "")) _one_shot(g, "blade_scrape", x);
    }
}

}  // namespace batu
