// The enemies' cries and the bosses' grunts of pain, synthesized once at
// start-up with fixed seeds so every run sounds the same, and the recorded
// voices: the hero's cry and the three bosses' laughs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/files.h"

namespace batu {

class EnemyAudio {
public:
    static constexpr int RATE = 22050;

    // Seconds of every synthesized sound.
    static const std::map<std::string, double>& durations();
    // Loudness of each enemy's cry before distance.
    static const std::map<std::string, float>& gains();
    // The recorded voices and their packaged files.
    static const std::map<std::string, std::string>& vocals();

    static std::vector<int16_t> synthesize(const std::string& kind);

    void initialize(platform::Audio& audio, const platform::Files& files);
    std::shared_ptr<const platform::Sound> stream(const std::string& kind) const;
    bool has(const std::string& kind) const { return streams_.count(kind) > 0; }

private:
    std::map<std::string, std::shared_ptr<const platform::Sound>> streams_;
};

}  // namespace batu
