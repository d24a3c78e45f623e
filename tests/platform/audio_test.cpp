/*
 * Plays short generated tones through Audio and checks the books it keeps on voices, clips and
 * music. The fixture opens an SDL session, builds Audio on it and makes two sounds; tests then
 * call play(), change the voice by its id and call update(), which is where finished voices are
 * dropped. WAV files for the loading tests are written byte by byte into a directory that deletes
 * itself. Playback runs in real time, so tests that wait for an end poll update(). The last test
 * has no session and expects the same state to be kept.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "platform/sdl_session.h"

namespace batu::platform {
namespace {

namespace fs = std::filesystem;

// A tone of `ms` milliseconds, quiet enough to stack many.
std::vector<int16_t> tone(int rate, int ms) {
    std::vector<int16_t> out(size_t(rate) * size_t(ms) / 1000);
    for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(3000 * std::sin(double(i) * 0.1));
    return out;
}

// Writes the low `bytes` bytes of `v`, least significant first, as WAV needs: 882 as 4 bytes comes
// out as 72 03 00 00 in hex.
void put(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 0xff));
}

// Writes a PCM WAV whose every frame holds `frame_values` (one per channel).
void write_wav(const fs::path& path, int rate, int bits, const std::vector<uint32_t>& frame_values, int frames) {
    const int channels = int(frame_values.size());
    const uint32_t block = uint32_t(channels * bits / 8);
    const uint32_t data = block * uint32_t(frames);
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes of tag and size: 36 bytes of header still to come
    // plus the samples. For 441 mono 16-bit frames that is 36 + 882 = 918.
    put(f, 36 + data, 4);
    f.write("WAVEfmt ", 8);
    put(f, 16, 4);
    put(f, 1, 2);
    put(f, uint32_t(channels), 2);
    put(f, uint32_t(rate), 4);
    put(f, uint32_t(rate) * block, 4);
    put(f, block, 2);
    put(f, uint32_t(bits), 2);
    f.write("data", 4);
    put(f, data, 4);
    for (int i = 0; i < frames; ++i) {
        for (uint32_t v : frame_values) put(f, v, bits / 8);
    }
}

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("batu_audio_" + std::to_string(std::rand()) + "_" +
                                            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports a failure in `ec` instead of throwing, because an
        // exception leaving a destructor ends the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Polls update() until `done` holds, for up to about two seconds of the
// dummy driver's real-time playback.
bool update_until(Audio& audio, const std::function<bool()>& done) {
    // `done` is tested straight after each update(), so a voice dropped by that call is noticed
    // without another sleep.
    for (int i = 0; i < 200; ++i) {
        audio.update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Members are built in the order written and destroyed in reverse, so the session is up before
// Audio is made and closes after the sounds and Audio are gone. Keep that order. `blip` lasts 20
// ms so tests can wait for its end; `hum` lasts a second so it outlives quick checks.
class AudioTest : public ::testing::Test {
protected:
    SdlSession session{true};
    Audio audio;
    std::shared_ptr<const Sound> blip = audio.make_sound(tone(22050, 20), 22050, "blip");
    std::shared_ptr<const Sound> hum = audio.make_sound(tone(22050, 1000), 22050, "hum");
};

TEST(AudioLevels, DecibelsAndGains) {
    struct Case {
        float db, gain;
    };
    // Gain is 10^(db / 20): -20 dB gives 10^-1 = 0.1, and halving the gain costs 6.0206 dB. Each
    // pair is checked in both directions.
    const Case cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {6.0206f, 2}};
    for (const Case& c : cases) {
        EXPECT_NEAR(db_to_gain(c.db), c.gain, 1e-4f) << c.db;
        EXPECT_NEAR(level_to_db(c.gain), c.db, 1e-3f) << c.gain;
    }
    // The silence floor on both sides.
    EXPECT_EQ(db_to_gain(SILENCE_DB), 0.0f);
    EXPECT_EQ(db_to_gain(-120), 0.0f);
    EXPECT_GT(db_to_gain(-79), 0.0f);
    EXPECT_EQ(level_to_db(0), SILENCE_DB);
    EXPECT_EQ(level_to_db(-1), SILENCE_DB);
    EXPECT_EQ(level_to_db(1e-9f), SILENCE_DB);
}

TEST_F(AudioTest, VoiceKeepsItsStateUntilStopped) {
    ASSERT_TRUE(audio.device_open());
    const VoiceId id = audio.play(hum, 0.25f, "steps");
    ASSERT_NE(id, NO_VOICE);
    const Voice* v = audio.voice(id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->id, id);
    EXPECT_EQ(v->sound, hum);
    EXPECT_EQ(v->group, "steps");
    EXPECT_FLOAT_EQ(v->gain, 0.25f);
    EXPECT_FALSE(v->paused);
    EXPECT_FALSE(v->looping);

    audio.set_gain(id, 0.5f);
    audio.set_paused(id, true);
    audio.update();
    // The voice must stay at the same address through the changes and the update(); the next
    // checks read the new values through the old pointer. After stop() `v` is not read again.
    ASSERT_EQ(audio.voice(id), v);
    EXPECT_FLOAT_EQ(v->gain, 0.5f);
    EXPECT_TRUE(v->paused);

    audio.stop(id);
    EXPECT_EQ(audio.voice(id), nullptr);
    EXPECT_EQ(audio.voice_count(), 0u);

    const VoiceId next = audio.play(hum, 0.25f, "steps");
    EXPECT_GT(next, id);
}

TEST_F(AudioTest, FinishedVoiceIsReleasedButPausedAndLoopingStay) {
    const VoiceId once = audio.play(blip, 0.2f, "fx");
    const VoiceId held = audio.play(blip, 0.2f, "fx");
    // Pausing comes straight after play(), before the 20 ms can run out; a later pause could find
    // the voice already finished.
    audio.set_paused(held, true);
    const VoiceId loop = audio.play(blip, 0.2f, "fx", true);

    ASSERT_TRUE(update_until(audio, [&] { return audio.voice(once) == nullptr; }));
    EXPECT_NE(audio.voice(held), nullptr);
    ASSERT_NE(audio.voice(loop), nullptr);
    EXPECT_TRUE(audio.voice(loop)->looping);

    // Resumed, the held voice plays out and goes too; the loop goes on.
    audio.set_paused(held, false);
    EXPECT_TRUE(update_until(audio, [&] { return audio.voice(held) == nullptr; }));
    EXPECT_NE(audio.voice(loop), nullptr);
    audio.stop(loop);
    EXPECT_EQ(audio.voice_count(), 0u);
}

TEST_F(AudioTest, ChannelOfAStoppedPausedVoiceServesTheNextOne) {
    // The paused loop takes the first channel; once stopped, the next voice
    // lands there and must actually play out.
    const VoiceId loop = audio.play(hum, 0.2f, "fx", true);
    audio.set_paused(loop, true);
    audio.stop(loop);
    const VoiceId next = audio.play(blip, 0.2f, "fx");
    // If the channel were still paused, the blip would never end and the wait would give up with
    // false.
    EXPECT_TRUE(update_until(audio, [&] { return audio.voice(next) == nullptr; }));
}

TEST_F(AudioTest, ManyVoicesSoundTogether) {
    std::set<VoiceId> ids;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 64; ++i) ids.insert(audio.play(hum, 0.02f, "crowd"));
        audio.update();
        // A voice refused a channel would be dropped by this update.
        EXPECT_EQ(audio.voice_count(), 64u);
        // The second round can hold 64 voices again only if stop() gives their channels back.
        for (const Voice* v : audio.voices()) audio.stop(v->id);
        EXPECT_EQ(audio.voice_count(), 0u);
    }
    EXPECT_EQ(ids.size(), 128u);
    EXPECT_EQ(ids.count(NO_VOICE), 0u);
}

TEST_F(AudioTest, VoicesFilterByGroup) {
    audio.play(hum, 0.1f, "steps");
    audio.play(hum, 0.1f, "coins");
    audio.play(hum, 0.1f, "steps");
    struct Case {
        std::string group;
        size_t count;
    };
    for (const Case& c : {Case{"steps", 2}, Case{"coins", 1}, Case{"wind", 0}, Case{"", 3}}) {
        const auto found = audio.voices(c.group);
        EXPECT_EQ(found.size(), c.count) << c.group;
        if (c.group.empty()) continue;
        for (const Voice* v : found) EXPECT_EQ(v->group, c.group);
    }
}

TEST_F(AudioTest, BadInputsAreHarmless) {
    EXPECT_EQ(audio.play(nullptr, 1, "fx"), NO_VOICE);
    audio.set_gain(999, 0.5f);
    audio.set_paused(999, true);
    audio.stop(999);
    audio.stop(NO_VOICE);
    EXPECT_EQ(audio.voice(999), nullptr);
    EXPECT_EQ(audio.voice_count(), 0u);

    // Empty and rateless sounds are recorded but never sound.
    const VoiceId empty = audio.play(audio.make_sound({}, 22050), 1, "fx");
    // The samples are real but a rate of 0 gives them no playing time. Both voices still get an
    // id, and the next update() drops them.
    const VoiceId rateless = audio.play(audio.make_sound(tone(22050, 20), 0), 1, "fx");
    EXPECT_NE(empty, NO_VOICE);
    EXPECT_NE(rateless, NO_VOICE);
    audio.update();
    EXPECT_EQ(audio.voice_count(), 0u);

    EXPECT_EQ(audio.load_clip("/nonexistent/clip.wav"), nullptr);
    EXPECT_FALSE(audio.load_music("/nonexistent/music.mp3"));
    EXPECT_FALSE(audio.has_music());
    audio.play_music();
    EXPECT_FALSE(audio.music_playing());
}

TEST_F(AudioTest, NewSoundNeverPlaysADeadSoundsChunk) {
    // Sounds the game builds itself are freed apart from their shared state,
    // so the next one may well get a dead one's address; the long sound must
    // not come out as the short one's 20 ms.
    auto own_sound = [](int ms) {
        // A separate `new` puts the Sound and the control block in two allocations. With
        // make_shared they would share one, which a weak_ptr would keep from being reused, so the
        // case could not arise.
        return std::shared_ptr<const Sound>(new Sound{tone(22050, ms), 22050, {}});
    };
    auto short_sound = own_sound(20);
    audio.stop(audio.play(short_sound, 0.2f, "fx"));
    short_sound.reset();
    auto long_sound = own_sound(5000);
    const VoiceId id = audio.play(long_sound, 0.2f, "fx");
    // 15 rounds of 20 ms make 300 ms: long after a 20 ms sound would have ended, well before the
    // 5000 ms one does.
    for (int i = 0; i < 15; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        audio.update();
    }
    EXPECT_NE(audio.voice(id), nullptr);
}

TEST_F(AudioTest, ClipDecodesToMonoAtItsOwnRate) {
    TempDir dir;
    struct Case {
        const char* name;
        int rate, bits;
        std::vector<uint32_t> frame;  // raw values per channel
        int frames;
        int mono;  // expected 16-bit mono value
    };
    // Channels are averaged: (1000 + 3000) / 2 = 2000. Unsigned 8-bit samples are centred on 128,
    // so 192 becomes (192 - 128) * 256 = 16384.
    const Case cases[] = {
        {"mono16.wav", 22050, 16, {uint16_t(-1200)}, 441, -1200},
        {"stereo16.wav", 44100, 16, {1000, 3000}, 1000, 2000},
        {"stereo8.wav", 11025, 8, {192, 192}, 300, 16384},  // unsigned 8-bit, half scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_wav(dir / c.name, c.rate, c.bits, c.frame, c.frames);
        auto clip = audio.load_clip((dir / c.name).string());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->rate, c.rate);
        ASSERT_EQ(clip->samples.size(), size_t(c.frames));
        EXPECT_NEAR(clip->samples[size_t(c.frames) / 2], c.mono, 2);
        EXPECT_NEAR(clip->seconds(), double(c.frames) / c.rate, 1e-9);
        const VoiceId id = audio.play(clip, 0.1f, "fx");
        EXPECT_TRUE(update_until(audio, [&] { return audio.voice(id) == nullptr; }));
    }

    // The temporary stream dies at the end of the statement, which closes the file before
    // load_clip() reads it.
    std::ofstream(dir / "junk.wav") << "not a wave file";
    EXPECT_EQ(audio.load_clip((dir / "junk.wav").string()), nullptr);
}

TEST_F(AudioTest, MusicStateAndVolume) {
    TempDir dir;
    write_wav(dir / "theme.wav", 22050, 16, {500, 500}, 22050);
    EXPECT_FALSE(audio.music_playing());
    ASSERT_TRUE(audio.load_music((dir / "theme.wav").string()));
    EXPECT_TRUE(audio.has_music());
    EXPECT_FALSE(audio.music_playing());

    audio.play_music();
    EXPECT_TRUE(audio.music_playing());
    EXPECT_FALSE(audio.music_paused());
    audio.pause_music(true);
    // Paused music still counts as playing; stop_music() further down clears both states.
    EXPECT_TRUE(audio.music_playing());
    EXPECT_TRUE(audio.music_paused());
    audio.pause_music(false);
    EXPECT_FALSE(audio.music_paused());
    audio.pause_music(true);
    audio.stop_music();
    EXPECT_FALSE(audio.music_playing());
    EXPECT_FALSE(audio.music_paused());
    // Pausing stopped music does not make it paused-while-playing.
    audio.pause_music(true);
    EXPECT_FALSE(audio.music_paused());
    // Playing again starts cleanly.
    audio.play_music();
    EXPECT_TRUE(audio.music_playing());

    for (float db : {0.0f, -6.5f, -30.0f, SILENCE_DB}) {
        audio.set_music_volume_db(db);
        // The level reads back as it was set, even at the silence floor, where a gain of zero
        // could not tell which level it came from.
        EXPECT_FLOAT_EQ(audio.music_volume_db(), db);
    }

    // Loading another track stops the one playing.
    std::ofstream(dir / "junk.mp3") << "not music";
    // The load fails, yet the old track is gone too: a failed load leaves no music at all.
    EXPECT_FALSE(audio.load_music((dir / "junk.mp3").string()));
    EXPECT_FALSE(audio.has_music());
    EXPECT_FALSE(audio.music_playing());
}

// No SDL audio subsystem: the state the game asks for is still kept.
TEST(AudioWithoutDevice, KeepsBooks) {
    Audio audio;
    EXPECT_FALSE(audio.device_open());
    auto blip = audio.make_sound(tone(22050, 20), 22050, "blip");
    const VoiceId once = audio.play(blip, 0.3f, "fx");
    const VoiceId held = audio.play(blip, 0.3f, "fx");
    const VoiceId loop = audio.play(blip, 0.3f, "fx", true);
    audio.set_paused(held, true);
    audio.set_gain(loop, 0.7f);
    ASSERT_NE(audio.voice(once), nullptr);
    EXPECT_FLOAT_EQ(audio.voice(loop)->gain, 0.7f);
    EXPECT_EQ(audio.voices("fx").size(), 3u);

    audio.update();
    // Nothing can play out without a device, so a single update() ends a plain voice; pause and
    // looping keep the other two.
    EXPECT_EQ(audio.voice(once), nullptr);
    EXPECT_NE(audio.voice(held), nullptr);
    EXPECT_NE(audio.voice(loop), nullptr);
    audio.stop(loop);
    EXPECT_EQ(audio.voice_count(), 1u);

    TempDir dir;
    write_wav(dir / "theme.wav", 22050, 16, {0}, 100);
    auto clip = audio.load_clip((dir / "theme.wav").string());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples.size(), 100u);
    ASSERT_TRUE(audio.load_music((dir / "theme.wav").string()));
    audio.set_music_volume_db(-12);
    audio.play_music();
    audio.pause_music(true);
    EXPECT_TRUE(audio.music_playing());
    EXPECT_TRUE(audio.music_paused());
    EXPECT_FLOAT_EQ(audio.music_volume_db(), -12);
    audio.stop_music();
    EXPECT_FALSE(audio.music_playing());
}

}  // namespace
}  // namespace batu::platform
