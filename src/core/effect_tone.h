// The game's effect tone: a sine that glides from `frequency` to
// frequency x slide over its duration and fades as the square of the time
// left. Every bleep of the game that is not a recorded clip is one of these.
#pragma once

#include <cstdint>
#include <vector>

namespace batu {

inline constexpr int TONE_RATE = 22050;

std::vector<int16_t> effect_tone(float frequency, float duration, float volume, float slide);

}  // namespace batu
