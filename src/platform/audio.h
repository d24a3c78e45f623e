// Music and voices over the mixer. Every voice is an object of ours that keeps
// its sound, gain, pause state and group, so the game (and its tests) can ask
// what is sounding without a sound device. A voice that has finished is
// released by update().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace batu::platform {

// A sound held in memory: 16-bit signed mono samples at `rate`, either made at
// run time or decoded from a packaged clip.
struct Sound {
    std::vector<int16_t> samples;
    int rate = 22050;
    std::string name;

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

using VoiceId = uint64_t;
inline constexpr VoiceId NO_VOICE = 0;

struct Voice {
    VoiceId id = NO_VOICE;
    std::shared_ptr<const Sound> sound;
    std::string group;
    float gain = 1;  // linear 0..1
    bool paused = false;
    bool looping = false;
};

// Decibels <-> linear gain; -80 dB and below is silence.
inline constexpr float SILENCE_DB = -80.0f;
float db_to_gain(float db);
float level_to_db(float level);  // 20 log10(level), SILENCE_DB at 0 or less

class Audio {
public:
    struct Impl;
    // Opens the mixer on the current SDL audio driver; without a device the
    // object still keeps its voices and music state.
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool device_open() const;

    // Music: one looping stream.
    bool load_music(const std::string& path);
    bool has_music() const;
    void play_music();  // from the beginning, looping
    void stop_music();
    void pause_music(bool paused);
    void set_music_volume_db(float db);
    float music_volume_db() const;
    bool music_playing() const;  // started and not stopped (paused counts as playing)
    bool music_paused() const;

    // Sounds.
    std::shared_ptr<const Sound> make_sound(std::vector<int16_t> samples, int rate, std::string name = {});
    std::shared_ptr<const Sound> load_clip(const std::string& path);  // WAV; nullptr when unreadable

    // Voices.
    VoiceId play(std::shared_ptr<const Sound> sound, float gain, const std::string& group, bool looping = false);
    void set_gain(VoiceId id, float gain);
    void set_paused(VoiceId id, bool paused);
    void stop(VoiceId id);
    const Voice* voice(VoiceId id) const;
    std::vector<const Voice*> voices(const std::string& group = {}) const;  // empty group: all
    size_t voice_count() const;

    // Releases voices whose sound has ended. Called once per frame.
    void update();

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace batu::platform
