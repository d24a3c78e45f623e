// What the game sounds like: the music following the mode, the enemies'
// cries when they spot the hero, the hero's cry of pain and the bosses' voices.
#include <algorithm>
#include <cmath>

#include "core/forest.h"

namespace batu {

namespace {
constexpr const char* MUSIC = "assets/audio/enchanted-forest.mp3";
constexpr const char* ENEMY_GROUP = "enemy-alert";
constexpr const char* BOSS_GROUP = "boss-reaction";
constexpr const char* HERO_GROUP = "hero";
constexpr float HERO_GAIN = 0.52f;
constexpr float LAUGH_GAIN = 0.43f;
constexpr float PAIN_GAIN = 0.32f;
constexpr float CRY_RANGE = 600;
// Volume falls with distance but not below 0.3: a cry at 350 px plays at half strength, and from
// 490 px to the 600 px limit it stays at the floor.
constexpr float CRY_FADE = 700;

// The names are also the keys for the sound and its gain, so a new kind needs matching entries in
// both.
const char* kind_name(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::bat: return "bat";
        case EnemyKind::cardon: return "cardon";
        case EnemyKind::ghost: return "ghost";
        case EnemyKind::skull: return "skull";
        case EnemyKind::spider: return "spider";
        case EnemyKind::mushroom: return "mushroom";
    }
    // Reached only by a value outside the listed kinds.
    return "mushroom";
}
}  // namespace

bool Forest::_effects_silent() const { return muted || effects_level <= 0; }

void Forest::_prepare_music() { platform_.audio.load_music(platform_.files.resource_path(MUSIC)); }

void Forest::_enemy_alert(const Enemy& enemy) {
    if (_effects_silent() || enemy.dead) return;
    const std::string kind = kind_name(enemy.kind);
    auto sound = enemy_audio.stream(kind);
    auto gain = EnemyAudio::gains().find(kind);
    // A kind lacking a sound or a gain stays quiet.
    if (!sound || gain == EnemyAudio::gains().end()) return;
    const float d = std::fabs(enemy.p.x - p.x);
    if (d > CRY_RANGE) return;
    platform_.audio.play(sound, effects_level * gain->second * std::clamp(1 - d / CRY_FADE, 0.3f, 1.0f), ENEMY_GROUP);
}

void Forest::_hero_ah() {
    if (_effects_silent()) return;
    // Cuts off the previous cry, so quick hits do not pile up voices.
    _stop_hero_voice();
    hero_hurt_voice = platform_.audio.play(enemy_audio.stream("hero_hurt"), effects_level * HERO_GAIN, HERO_GROUP);
}

void Forest::_stop_hero_voice() {
    platform_.audio.stop(hero_hurt_voice);
    // Forgetting the handle keeps later calls from acting on a voice that has been stopped.
    hero_hurt_voice = platform::NO_VOICE;
}

void Forest::_boss_react(const std::string& reaction) {
    if (_effects_silent()) return;
    // Chapter 2 with "laugh" gives "boss_2_laugh".
    const std::string key = "boss_" + std::to_string(chapter) + "_" + reaction;
    auto sound = enemy_audio.stream(key);
    if (!sound) return;
    const bool laugh = reaction == "laugh";
    // Laughs have one slot and all other reactions share the second. A new sound therefore
    // replaces only its own sort, and a missing one, having returned above, interrupts nothing.
    platform::VoiceId& previous = laugh ? boss_laugh_voice : boss_pain_voice;
    platform_.audio.stop(previous);
    previous = platform_.audio.play(sound, effects_level * (laugh ? LAUGH_GAIN : PAIN_GAIN), BOSS_GROUP);
    boss_voice = previous;
}

void Forest::_stop_boss_voice() {
    platform_.audio.stop(boss_laugh_voice);
    platform_.audio.stop(boss_pain_voice);
    boss_laugh_voice = boss_pain_voice = boss_voice = platform::NO_VOICE;
}

void Forest::_stop_music() { platform_.audio.stop_music(); }

// Brings sounds already playing into line with the current mode and volume settings, so it has to
// be called repeatedly while the game runs.
void Forest::_sync_music() {
    platform::Audio& audio = platform_.audio;
    const bool paused = mode == Mode::paused;
    // The same gains as when the voices were started; different ones would make the volume jump.
    // Enemy cries are not tracked and keep their starting volume.
    const std::pair<platform::VoiceId, float> voices[] = {
        {hero_hurt_voice, HERO_GAIN}, {boss_laugh_voice, LAUGH_GAIN}, {boss_pain_voice, PAIN_GAIN}};
    for (const auto& [voice, gain] : voices) {
        if (!audio.voice(voice)) continue;
        audio.set_gain(voice, _effects_silent() ? 0.0f : effects_level * gain);
        audio.set_paused(voice, paused);
    }
    if (!audio.has_music()) return;
    if (mode == Mode::title) {
        if (audio.music_playing()) audio.stop_music();
        return;
    }
    audio.pause_music(paused);
    // Muting only silences the music, so it keeps its place. Decibels add where gains would
    // multiply, and a level of zero is handled apart because it has no finite decibel value.
    audio.set_music_volume_db(muted || music_level <= 0 ? platform::SILENCE_DB
                                                        : MUSIC_VOLUME_DB + platform::level_to_db(music_level));
    // Starts the music after the title, and again if the track has ended.
    if (!audio.music_playing() && !paused) audio.play_music();
}

}  // namespace batu
