/*
 * Plays one music stream and overlapping voices through SDL_mixer, while keeping its own record of
 * them that answers queries even with no device open. A sound is converted to a mixer chunk once
 * and cached by address; play() starts that chunk on a free channel and files a voice under a new
 * id. A channel stays owned by its voice until release() halts it, after stop() or when update()
 * finds the voice finished. update() must run regularly, or finished voices keep their channels
 * and sounds. SDL's audio subsystem has to be up before an Audio is constructed for it to use the
 * mixer.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace batu::platform {

// The negated test also sends NaN to silence. -20 dB gives 0.1 and 0 dB gives 1; values above 0 dB
// give more than 1 and are cut back later by mixer_volume().
float db_to_gain(float db) {
    if (!(db > SILENCE_DB)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float level_to_db(float level) {
    if (!(level > 0.0f)) return SILENCE_DB;
    return std::max(SILENCE_DB, 20.0f * std::log10(level));
}

namespace {

// Mix_Init is process-wide and Mix_Quit undoes it for everyone, so only the
// last Audio lets go of the decoders.
int audio_objects = 0;

float clamp_gain(float gain) {
    if (!(gain > 0.0f)) return 0.0f;  // also catches NaN
    return std::min(gain, 1.0f);
}

// Maps 0..1 onto the mixer's 0..128, so 0.5 becomes 64. Clamping comes first because Mix_Volume
// takes a negative number as a query and would leave the volume unchanged.
int mixer_volume(float gain) { return int(std::lround(clamp_gain(gain) * MIX_MAX_VOLUME)); }

// Writes the low byte first by shifting, as WAV requires, whatever the machine's own byte order:
// 0x1234 is stored as 34 12.
void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t((v >> 8) & 0xff));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    put_u16(out, v & 0xffff);
    put_u16(out, v >> 16);
}

// Copies exactly four characters without the terminator, so the tag must have at least four; "fmt
// " needs its trailing space.
void put_tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A RIFF WAV image of 16-bit mono samples, so the mixer converts it to the
// device's format the same way it does a clip on disk.
std::vector<uint8_t> wav_image(const std::vector<int16_t>& samples, int rate) {
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // The RIFF size leaves out the eight bytes written up to its own end: 44 - 8 = 36, plus the
    // data. For 100 samples the data is 200 bytes and this field 236.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, uint32_t(rate));
    // Bytes per second: one 16-bit mono sample is 2 bytes, so a rate of 22050 gives 44100. The
    // next two fields are bytes per frame and bits per sample, and all three must change if the
    // format does.
    put_u32(out, uint32_t(rate) * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (int16_t s : samples) put_u16(out, uint16_t(s));
    return out;
}

}  // namespace

struct Audio::Impl {
    struct Entry {
        Voice voice;
        int channel = -1;  // -1: not sounding on the mixer (no device, no chunk)
    };
    struct Cached {
        std::weak_ptr<const Sound> sound;
        // Null is cached too: a sound that could not be converted is not tried again while it
        // lives.
        Mix_Chunk* chunk = nullptr;
    };

    // True once a mixer is open, the dummy driver included. Mixer calls outside the constructor
    // depend on it, directly or through a chunk, music or channel that exists only with a device.
    bool device = false;
    // Starts above NO_VOICE and only counts up, so an id kept after its voice has gone finds
    // nothing rather than a newer voice.
    VoiceId next_id = 1;
    std::map<VoiceId, Entry> voices;
    std::vector<VoiceId> channel_owner;  // which voice holds each mixer channel
    // Keyed by address; the weak pointer tells a live sound from a new one
    // that happens to reuse a dead one's address.
    std::map<const Sound*, Cached> chunks;

    Mix_Music* music = nullptr;
    // Kept apart from the pointer because without a device a readable file counts as loaded while
    // music stays null.
    bool music_loaded = false;
    bool music_playing = false;
    bool music_paused = false;
    float music_db = 0.0f;

    Mix_Chunk* build_chunk(const Sound& sound) const {
        if (!device || sound.rate <= 0 || sound.samples.empty()) return nullptr;
        const std::vector<uint8_t> image = wav_image(sound.samples, sound.rate);
        SDL_RWops* rw = SDL_RWFromConstMem(image.data(), int(image.size()));
        if (!rw) return nullptr;
        // The 1 makes the mixer close the stream. The samples are copied into the chunk before the
        // call returns, so the local image may go.
        return Mix_LoadWAV_RW(rw, 1);
    }

    Mix_Chunk* chunk_for(const std::shared_ptr<const Sound>& sound) {
        if (!device || !sound) return nullptr;
        auto it = chunks.find(sound.get());
        if (it != chunks.end()) {
            // A matching address is not enough: the cached sound must still be alive and be this
            // very one. Otherwise the entry belongs to a dead sound, and its chunk is freed before
            // a new one is built.
            if (it->second.sound.lock() == sound) return it->second.chunk;
            if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
            chunks.erase(it);
        }
        Mix_Chunk* chunk = build_chunk(*sound);
        chunks[sound.get()] = Cached{sound, chunk};
        return chunk;
    }

    // Chunks whose sound is gone are no longer on any voice, so no channel
    // is playing them.
    void drop_dead_chunks() {
        for (auto it = chunks.begin(); it != chunks.end();) {
            if (it->second.sound.expired()) {
                if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
                it = chunks.erase(it);
            } else {
                ++it;
            }
        }
    }

    int free_channel() {
        for (size_t ch = 0; ch < channel_owner.size(); ++ch) {
            // Both tests count. A channel whose clip has ended still belongs to its voice until
            // update() releases it, and reusing it sooner would let that release halt the new
            // sound.
            if (channel_owner[ch] == NO_VOICE && !Mix_Playing(int(ch))) return int(ch);
        }
        // Every channel is taken: grow, since any number of voices may overlap.
        const size_t first_new = channel_owner.size();
        // Doubles the table, 16 to 32 to 64, with 16 as the least when it starts empty.
        const int wanted = int(std::max<size_t>(16, first_new * 2));
        const int got = Mix_AllocateChannels(wanted);
        // If the mixer gave no more channels, the caller gets -1 and keeps the voice without one.
        if (got <= int(first_new)) return -1;
        channel_owner.resize(size_t(got), NO_VOICE);
        return int(first_new);
    }

    // Erases the voice, so the iterator is dead afterwards; a caller that is looping must step
    // past it first.
    void release(std::map<VoiceId, Entry>::iterator it) {
        const int ch = it->second.channel;
        if (ch >= 0 && size_t(ch) < channel_owner.size()) {
            Mix_HaltChannel(ch);
            channel_owner[size_t(ch)] = NO_VOICE;
        }
        voices.erase(it);
    }

    Entry* find(VoiceId id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
};

namespace {

constexpr const char* DUMMY_DRIVER = "dummy";

bool open_mixer() { return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0; }

// A sound card that is there but will not open (busy, unplugged) leaves the
// game on SDL's dummy driver, which plays to nowhere at the same pace, so
// voices and music behave as they would with sound.
bool open_mixer_silently() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && SDL_strcmp(driver, DUMMY_DRIVER) == 0) return false;
    SDL_Log("audio: no sound device (%s); playing silently", Mix_GetError());
    // SDL picks its driver when the subsystem starts, so it must be shut down and started again
    // for the hint to take effect.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, DUMMY_DRIVER, SDL_HINT_OVERRIDE);  // over SDL_AUDIODRIVER too
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && open_mixer();
}

}  // namespace

Audio::Audio() : impl_(std::make_unique<Impl>()) {
    // Counted before the early returns, because the destructor counts down whether or not a device
    // was opened.
    ++audio_objects;
    // The app's SDL session decides whether there is audio at all; without
    // the subsystem we keep books only.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) return;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (!open_mixer() && !open_mixer_silently()) {
        SDL_Log("audio: no device: %s", Mix_GetError());
        return;
    }
    impl_->device = true;
    const int channels = Mix_AllocateChannels(16);
    // Sized by what the mixer really granted, so that an index is always a valid channel number.
    impl_->channel_owner.assign(size_t(std::max(channels, 0)), NO_VOICE);
    Mix_VolumeMusic(mixer_volume(db_to_gain(impl_->music_db)));
}

Audio::~Audio() {
    if (impl_->device) {
        // Playback stops first, then chunks and music are freed, and the mixer is closed last,
        // since they are freed while it is still open.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [sound, cached] : impl_->chunks) {
            if (cached.chunk) Mix_FreeChunk(cached.chunk);
        }
        if (impl_->music) Mix_FreeMusic(impl_->music);
        Mix_CloseAudio();
    }
    if (--audio_objects == 0) Mix_Quit();
}

bool Audio::device_open() const { return impl_->device; }

// ---- music ----

bool Audio::load_music(const std::string& path) {
    // The old music is stopped and freed before the new file is tried, so a failed load leaves
    // none. A successful one stays silent until play_music().
    stop_music();
    if (impl_->music) {
        Mix_FreeMusic(impl_->music);
        impl_->music = nullptr;
    }
    impl_->music_loaded = false;
    if (impl_->device) {
        impl_->music = Mix_LoadMUS(path.c_str());
        if (!impl_->music) SDL_Log("audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
        impl_->music_loaded = impl_->music != nullptr;
    } else {
        // Nothing can decode without a device; a readable file is enough to
        // keep the game's music state honest.
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (rw) SDL_RWclose(rw);
        impl_->music_loaded = rw != nullptr;
    }
    return impl_->music_loaded;
}

bool Audio::has_music() const { return impl_->music_loaded; }

void Audio::play_music() {
    if (!impl_->music_loaded) return;
    if (impl_->music) {
        Mix_HaltMusic();
        Mix_VolumeMusic(mixer_volume(db_to_gain(impl_->music_db)));
        if (Mix_PlayMusic(impl_->music, -1) != 0) SDL_Log("audio: cannot play music: %s", Mix_GetError());
    }
    // Also reached without a device, where there is no stream to start, so the game still sees its
    // music as playing.
    impl_->music_playing = true;
    impl_->music_paused = false;
}

void Audio::stop_music() {
    if (impl_->device) Mix_HaltMusic();
    impl_->music_playing = false;
    impl_->music_paused = false;
}

void Audio::pause_music(bool paused) {
    if (!impl_->music_playing) return;
    if (impl_->device) {
        if (paused) {
            Mix_PauseMusic();
        } else {
            Mix_ResumeMusic();
        }
    }
    impl_->music_paused = paused;
}

void Audio::set_music_volume_db(float db) {
    impl_->music_db = db;
    if (impl_->device) Mix_VolumeMusic(mixer_volume(db_to_gain(db)));
}

float Audio::music_volume_db() const { return impl_->music_db; }
bool Audio::music_playing() const { return impl_->music_playing; }
bool Audio::music_paused() const { return impl_->music_paused; }

// ---- sounds ----

std::shared_ptr<const Sound> Audio::make_sound(std::vector<int16_t> samples, int rate, std::string name) {
    auto sound = std::make_shared<Sound>();
    sound->samples = std::move(samples);
    sound->rate = rate;
    sound->name = std::move(name);
    std::shared_ptr<const Sound> result = sound;
    impl_->chunk_for(result);  // convert once now rather than on the first play
    return result;
}

std::shared_ptr<const Sound> Audio::load_clip(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        SDL_Log("audio: cannot read clip %s: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    // The game measures clips in mono samples at their own rate.
    SDL_AudioCVT cvt{};
    // Input and output rates are the same, so only the sample format and channel count change.
    // Zero means the clip already fits; a negative result means it cannot be converted.
    const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, wav.freq);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place and may need more room along the way, hence len_mult. Afterwards
    // len_cvt holds the real size: 4000 bytes of 16-bit stereo shrink to 2000, which makes 1000
    // samples.
    std::vector<uint8_t> work(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    size_t bytes = length;
    if (built > 0) {
        cvt.buf = work.data();
        cvt.len = int(length);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        bytes = size_t(cvt.len_cvt);
    }
    std::vector<int16_t> samples(bytes / 2);
    std::copy(work.data(), work.data() + samples.size() * 2, reinterpret_cast<uint8_t*>(samples.data()));
    const size_t slash = path.find_last_of("/\\");
    return make_sound(std::move(samples), wav.freq, slash == std::string::npos ? path : path.substr(slash + 1));
}

// ---- voices ----

VoiceId Audio::play(std::shared_ptr<const Sound> sound, float gain, const std::string& group, bool looping) {
    if (!sound) return NO_VOICE;
    Impl::Entry entry;
    entry.voice.id = impl_->next_id++;
    entry.voice.sound = sound;
    entry.voice.group = group;
    entry.voice.gain = clamp_gain(gain);
    entry.voice.looping = looping;
    if (Mix_Chunk* chunk = impl_->chunk_for(sound)) {
        const int ch = impl_->free_channel();
        if (ch >= 0) {
            // A channel keeps the volume of its last voice, so it is set before the sound starts.
            Mix_Volume(ch, mixer_volume(entry.voice.gain));
            if (Mix_PlayChannel(ch, chunk, looping ? -1 : 0) == ch) {
                entry.channel = ch;
                // Claimed only after a successful start; a failed one leaves the channel free.
                impl_->channel_owner[size_t(ch)] = entry.voice.id;
            } else {
                SDL_Log("audio: cannot play %s: %s", sound->name.c_str(), Mix_GetError());
            }
        }
    }
    const VoiceId id = entry.voice.id;
    // Recorded even without a channel. Unless paused, such a one-shot goes at the next update(),
    // while a looping voice stays until stop().
    impl_->voices.emplace(id, std::move(entry));
    return id;
}

void Audio::set_gain(VoiceId id, float gain) {
    Impl::Entry* entry = impl_->find(id);
    if (!entry) return;
    entry->voice.gain = clamp_gain(gain);
    if (entry->channel >= 0) Mix_Volume(entry->channel, mixer_volume(entry->voice.gain));
}

void Audio::set_paused(VoiceId id, bool paused) {
    Impl::Entry* entry = impl_->find(id);
    if (!entry || entry->voice.paused == paused) return;
    entry->voice.paused = paused;
    // The flag is already stored, so update() keeps a paused voice that has no channel.
    if (entry->channel < 0) return;
    if (paused) {
        Mix_Pause(entry->channel);
    } else {
        Mix_Resume(entry->channel);
    }
}

void Audio::stop(VoiceId id) {
    auto it = impl_->voices.find(id);
    if (it != impl_->voices.end()) impl_->release(it);
}

// The pointer is good until that voice is released by stop() or update(); look it up again by id
// rather than keeping it.
const Voice* Audio::voice(VoiceId id) const {
    auto it = impl_->voices.find(id);
    return it == impl_->voices.end() ? nullptr : &it->second.voice;
}

std::vector<const Voice*> Audio::voices(const std::string& group) const {
    std::vector<const Voice*> out;
    for (const auto& [id, entry] : impl_->voices) {
        if (group.empty() || entry.voice.group == group) out.push_back(&entry.voice);
    }
    return out;
}

size_t Audio::voice_count() const { return impl_->voices.size(); }

void Audio::update() {
    for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
        const Impl::Entry& entry = it->second;
        bool ended = false;
        if (!entry.voice.paused) {
            if (entry.channel >= 0) {
                ended = !Mix_Playing(entry.channel);
            } else {
                // Nothing is sounding it: a one-shot is over at once.
                ended = !entry.voice.looping;
            }
        }
        if (ended) {
            // Steps on before release() erases the entry, which would invalidate the iterator.
            auto done = it++;
            impl_->release(done);
        } else {
            ++it;
        }
    }
    // Runs after the loop because a released voice may have held the last reference to its sound,
    // whose chunk can then go in the same call.
    impl_->drop_dead_chunks();
}

}  // namespace batu::platform
