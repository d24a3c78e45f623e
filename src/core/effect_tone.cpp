#include "core/effect_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace batu {

std::vector<int16_t> effect_tone(float frequency, float duration, float volume, float slide) {
    // The whole part of rate x duration, nudged so a float's rounding never loses a sample.
    const int n = duration > 0 ? int(double(TONE_RATE) * double(duration) + 1e-3) : 0;
    std::vector<int16_t> samples(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / TONE_RATE;
        const double phase =
            2 * std::numbers::pi * frequency * (t + (double(slide) - 1) * t * t / (2 * double(duration)));
        const double fade = 1.0 - double(i) / n;
        const double value = std::sin(phase) * fade * fade * volume;
        samples[size_t(i)] = int16_t(std::clamp(value, -1.0, 1.0) * 32767);
    }
    return samples;
}

}  // namespace batu
