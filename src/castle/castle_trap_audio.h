// The castle's traps are heard before they strike: a ratchet while a press
// warns, its impact and its groan as it lifts, a burner's whoosh and roar and
// the scrape of a blade rolling at the hero. All six sounds are synthesized
// once at start-up and grow louder as the hero nears the trap.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "castle/castle_timing.h"
#include "platform/audio.h"

namespace batu {

class Forest;

class CastleTrapAudio {
public:
    static constexpr int RATE = 22050;
    // Every trap sound is heard no further than this from the hero.
    static constexpr float HEARING = 700;
    static constexpr const char* GROUP = "castle-trap";

    // Seconds of each sound.
    static inline const std::map<std::string, double> LENGTHS = {
        {"press_crank", 0.5}, {"press_hit", 0.42}, {"press_lift", 0.65},
        {"fire_ignite", 0.32}, {"fire_burn", 0.8}, {"blade_scrape", 0.46},
    };
    // Loudness of each sound beside the hero.
    static inline const std::map<std::string, float> GAINS = {
        {"press_crank", 0.24f}, {"press_hit", 0.34f}, {"press_lift", 0.19f},
        {"fire_ignite", 0.23f}, {"fire_burn", 0.14f}, {"blade_scrape", 0.23f},
    };

    static std::vector<int16_t> synthesize(const std::string& kind);

    // Keeps `audio` for the game node's whole life.
    void initialize(platform::Audio& audio);
    std::shared_ptr<const platform::Sound> stream(const std::string& kind) const;

    float _gain(const Forest& g, float x, const std::string& kind) const;
    void _one_shot(const Forest& g, const std::string& kind, float x);
    // After every fixed step: starts, levels, pauses and ends the trap sounds.
    void update(const Forest& g, const CastleTiming& timing, float dt);
    void stop();

    struct Shot {
        platform::VoiceId voice = platform::NO_VOICE;
        std::string kind;
        float x = 0;
    };
    struct Loop {
        platform::VoiceId voice = platform::NO_VOICE;
        float level = 0;
    };

    std::map<std::string, std::shared_ptr<const platform::Sound>> streams;
    // Each trap's last heard state: a press's sound, "burning" or "near"; empty for quiet.
    std::map<std::string, std::string> cues;
    std::vector<Shot> shots;
    // Burner key to its roar.
    std::map<std::string, Loop> loops;

private:
    void _level_shots(const Forest& g, bool paused);
    void _pause_loops(bool paused);
    void _silence_loops();
    void _update_presses(const Forest& g, const CastleTiming& timing);
    void _update_burners(const Forest& g, const CastleTiming& timing, float dt);
    void _update_blades(const Forest& g, const CastleTiming& timing);
    // True when the trap's state changed to a sounding one.
    bool _cue(const std::string& key, const std::string& state);

    platform::Audio* audio_ = nullptr;
};

}  // namespace batu
