/*
 * Builds the game's voices and keeps them by name. The durations table doubles as the list of
 * sounds to synthesize: initialize renders one stream for each entry, then adds the recorded clips
 * under their own names. Synthesis runs sample by sample, from a gliding frequency through a few
 * overtones and some noise to a fade. initialize must run before stream can find anything, and a
 * name without a sound gives null.
 */
#include "core/enemy_audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace batu {

namespace {
constexpr double TAU = 2 * std::numbers::pi;

struct BossProfile {
    double pitch;    // P: the grunt falls from about twice this
    double buzz;     // F: the rasp's carrier
};
// Ordered by boss number, which is one more than the index.
constexpr BossProfile BOSSES[] = {{110, 820}, {76, 590}, {148, 1320}};

// Uniform in [-1, 1] from the raw generator, the same on every standard library.
double noise(std::mt19937& random) { return double(random()) / 4294967295.0 * 2 - 1; }

int boss_profile(const std::string& kind) {
    // The length test guards the read of the sixth character. "boss_2_hurt" gives 2, while
    // "boss_9" and "ghost" give 0, meaning no boss.
    if (kind.rfind("boss_", 0) != 0 || kind.size() < 6) return 0;
    const int k = kind[5] - '0';
    return k >= 1 && k <= 3 ? k : 0;
}
}  // namespace

const std::map<std::string, double>& EnemyAudio::durations() {
    static const std::map<std::string, double> table = {
        {"cardon", 0.28}, {"bat", 0.4}, {"skull", 0.58}, {"ghost", 0.72},
        {"boss_1_hurt", 0.25}, {"boss_2_hurt", 0.3}, {"boss_3_hurt", 0.24},
    };
    return table;
}

const std::map<std::string, float>& EnemyAudio::gains() {
    static const std::map<std::string, float> table = {{"cardon", 0.27f}, {"bat", 0.22f}, {"skull", 0.3f}, {"ghost", 0.27f}};
    return table;
}

const std::map<std::string, std::string>& EnemyAudio::vocals() {
    static const std::map<std::string, std::string> table = {
        {"hero_hurt", "assets/audio/reactions/batu-ah.wav"},
        {"boss_1_laugh", "assets/audio/reactions/boss-1-laugh.wav"},
        {"boss_2_laugh", "assets/audio/reactions/boss-2-laugh.wav"},
        {"boss_3_laugh", "assets/audio/reactions/boss-3-laugh.wav"},
    };
    return table;
}

std::vector<int16_t> EnemyAudio::synthesize(const std::string& kind) {
    auto found = durations().find(kind);
    if (found == durations().end()) return {};
    const double duration = found->second;
    // The whole part of rate x duration; the nudge keeps 0.24 s at 5292 samples, not 5291.
    const int n = int(RATE * duration + 1e-6);
    // The seed depends only on the length of the name, so a sound is the same on each run. Names
    // of equal length, such as "skull" and "ghost", share one noise sequence.
    std::mt19937 random(uint32_t(3817 + kind.size()));
    const int boss = boss_profile(kind);
    std::vector<int16_t> samples(size_t(std::max(n, 0)));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        const double q = t / duration;
        double f = 0;
        if (boss) {
            // For boss 1 this falls from 242 Hz (110 x 2.2) to 77 Hz (110 x 0.7), with a wobble of
            // 14 Hz either way, 35 times a second.
            f = BOSSES[boss - 1].pitch * (2.2 - 1.5 * q) + 14 * std::sin(TAU * 35 * t);
        } else if (kind == "ghost") {
            f = 185 + 45 * std::sin(std::numbers::pi * q) + 9 * std::sin(TAU * 5 * t);
        } else if (kind == "cardon") {
            f = 1000 + 1300 * std::sin(std::numbers::pi * q) + 75 * std::sin(TAU * 48 * t);
        } else if (kind == "bat") {
            f = 3100 + (1100 - 3100) * q + 160 * std::sin(TAU * 29 * t);
        } else {
            f = 155 + 330 * std::sin(std::numbers::pi * q) + 28 * std::sin(TAU * 19 * t);
        }
        // The phase is summed step by step because the frequency keeps changing; computing it as f
        // times t would bend the pitch away from the curve above.
        phase += TAU * f / RATE;
        double v = 0;
        if (boss) {
            v = 0.48 * std::sin(phase) + 0.2 * std::sin(2.01 * phase) + 0.12 * std::sin(3.03 * phase) +
                0.07 * std::sin(TAU * BOSSES[boss - 1].buzz * t + 2 * std::sin(phase));
        } else if (kind == "ghost") {
            v = 0.58 * std::sin(phase) + 0.2 * std::sin(3 * phase) + 0.08 * std::sin(TAU * 760 * t + 2 * std::sin(phase));
        } else {
            v = 0.56 * std::sin(phase) + 0.18 * std::sin(2.02 * phase) + 0.08 * std::sin(3.01 * phase);
        }
        if (kind == "skull") v += 0.1 * std::sin(TAU * 1180 * t + 3 * std::sin(TAU * 6 * t));
        v += noise(random) * (kind == "skull" ? 0.12 : 0.06);
        const double tremolo = kind == "skull" ? 13 : 37;
        // Three factors shape the loudness: a 12 ms rise, a falling power curve and a half sine
        // that is zero at the start. q stays below 1, so the power's base is positive.
        v *= std::min(1.0, t / 0.012) * std::pow(1 - q, 0.75) * std::sin(std::numbers::pi * q);
        v *= 0.85 + 0.15 * std::sin(TAU * tremolo * t);
        // The clamp keeps the cast in range; the loudest sample is 32111.
        samples[size_t(i)] = int16_t(std::clamp(v, -0.98, 0.98) * 32767);
    }
    return samples;
}

void EnemyAudio::initialize(platform::Audio& audio, const platform::Files& files) {
    streams_.clear();
    for (const auto& [kind, duration] : durations()) streams_[kind] = audio.make_sound(synthesize(kind), RATE, kind);
    for (const auto& [kind, path] : vocals())
        if (auto clip = audio.load_clip(files.resource_path(path))) streams_[kind] = clip;
}

std::shared_ptr<const platform::Sound> EnemyAudio::stream(const std::string& kind) const {
    auto it = streams_.find(kind);
    return it == streams_.end() ? nullptr : it->second;
}

}  // namespace batu
