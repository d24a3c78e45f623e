// What the player hears: the music following the mode, one cry per enemy
// that spots the hero, and the boss's laugh and pain beside the hero's cry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/enemy_audio.h"
#include "platform/files.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using testing::HeadlessGame;

TEST(EnemyCries, EachIsAsLongAsItsDurationDistinctAndNeverAtFullScale) {
    // Lengths in samples at 22050 a second: 6174 is 0.28 s and 8820 is 0.4 s. A changed duration
    // needs a new number here.
    const std::map<std::string, size_t> lengths = {{"cardon", 6174},      {"bat", 8820},          {"skull", 12789},
                                                   {"ghost", 15876},      {"boss_1_hurt", 5512}, {"boss_2_hurt", 6615},
                                                   {"boss_3_hurt", 5292}};
    // With equal counts and every kind looked up by at(), which throws on an unknown name, no cry
    // can be added or dropped unnoticed.
    ASSERT_EQ(EnemyAudio::durations().size(), lengths.size());
    for (const auto& [kind, duration] : EnemyAudio::durations()) {
        SCOPED_TRACE(kind);
        const auto samples = EnemyAudio::synthesize(kind);
        EXPECT_EQ(samples.size(), lengths.at(kind)) << "22050 samples a second for " << duration << " s";
        int peak = 0;
        // Widened to int before abs, so a sample of -32768 counts as 32768 and fails the limit
        // below.
        for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32767);
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_EQ(samples, EnemyAudio::synthesize(kind)) << "the same every run";
    }
    const auto cardon = EnemyAudio::synthesize("cardon");
    const auto bat = EnemyAudio::synthesize("bat");
    const auto skull = EnemyAudio::synthesize("skull");
    // Only the first 4000 samples are compared. The whole cries differ in length and would be
    // unequal even if they sounded the same; the shortest of the three has 6174.
    EXPECT_NE(std::vector<int16_t>(cardon.begin(), cardon.begin() + 4000),
              std::vector<int16_t>(bat.begin(), bat.begin() + 4000));
    EXPECT_NE(std::vector<int16_t>(bat.begin(), bat.begin() + 4000),
              std::vector<int16_t>(skull.begin(), skull.begin() + 4000));
    // An unknown kind gives no samples, not an error.
    EXPECT_TRUE(EnemyAudio::synthesize("mushroom").empty());
}

struct Sounding : HeadlessGame {
    Sounding() {
        game()._start(false);
        // A new run may begin with invulnerability, and the first hit in a test has to count.
        game().invincible = 0;
    }
    std::vector<const platform::Voice*> cries() { return audio().voices("enemy-alert"); }
};

TEST(EnemyCries, OneCryPerDetectionQuieterWithDistanceAndNoneWhenSilent) {
    Sounding game;
    Enemy& bat = game->enemies[11];
    // Fifty units from the perch, with no cooldown and on patrol, the bat spots the hero on its
    // next update. Calling _update_bat directly keeps the other enemies out of the count.
    game->p = {bat.perch.x + 50, 426};
    bat.cooldown = 0;
    bat.phase = EnemyPhase::patrol;
    bat.timer = 0;
    game->_update_bat(bat, STEP_DT);
    ASSERT_EQ(bat.phase, EnemyPhase::warning);
    auto cries = game.cries();
    ASSERT_EQ(cries.size(), 1u);
    EXPECT_LT(cries[0]->gain, 0.22f);
    // The cry fades in a straight line and reaches nothing at 700 units. At 50 units that is 0.22
    // x (1 - 50 / 700), about 0.204.
    EXPECT_NEAR(cries[0]->gain, 0.22f * (1 - std::fabs(bat.p.x - game->p.x) / 700), 0.01f);
    for (int i = 0; i < 20; ++i) game->_update_bat(bat, STEP_DT);
    EXPECT_EQ(game.cries().size(), 1u) << "no cry during the warning";
    // Puts the bat back by hand, as if its attack were over, so that it can spot the hero anew.
    bat.phase = EnemyPhase::patrol;
    bat.cooldown = 0;
    game->_update_bat(bat, STEP_DT);
    EXPECT_EQ(game.cries().size(), 2u) << "a new detection cries again";

    // Two ways to be silent: muted at full level, and not muted at level zero. In both, no voice
    // is started at all, rather than one with a gain of zero.
    for (auto [muted, level] : {std::pair{true, 1.0f}, std::pair{false, 0.0f}}) {
        Sounding silent;
        silent->muted = muted;
        silent->effects_level = level;
        Enemy& b = silent->enemies[11];
        silent->p = {b.perch.x + 50, 426};
        b.cooldown = 0;
        silent->_update_bat(b, STEP_DT);
        EXPECT_TRUE(silent.cries().empty());
    }
}

TEST(BossVoices, LaughOnAHitPainOnABoltAndBothFollowPauseAndMute) {
    Sounding game;
    if (!game->enemy_audio.has("boss_1_laugh") || !game->enemy_audio.has("hero_hurt"))
        GTEST_SKIP() << "the recorded voices are not packaged";
    // The second argument marks a hit by the boss. Such a hit starts two voices, the laugh and the
    // hero's cry.
    game->_hurt(0, true);
    // A new laugh would get a new id, so comparing with this one later shows that none was
    // started.
    const platform::VoiceId laugh = game->boss_laugh_voice;
    ASSERT_NE(laugh, platform::NO_VOICE);
    ASSERT_NE(game->hero_hurt_voice, platform::NO_VOICE);
    EXPECT_NEAR(game.audio().voice(laugh)->gain, 0.43f, 1e-4);
    // The first hit has just made the hero invulnerable, so this one has no effect.
    game->_hurt(0, true);
    EXPECT_EQ(game->boss_laugh_voice, laugh) << "a hit during invulnerability laughs no more";
    game->invincible = 0;
    game->shield = true;
    game->_hurt(0, true);
    EXPECT_EQ(game->boss_laugh_voice, laugh) << "nor one the cloak takes";
    game->invincible = 0;
    game->_hurt(0, false);
    EXPECT_EQ(game->boss_laugh_voice, laugh) << "nor a thorn";

    game->crossing_done = true;
    game->effects_level = 0.5f;
    // A hand-made bolt placed on the boss, given to the hit test directly so that no flight or aim
    // is involved.
    game->_bolt_hits({{game->boss_x + 30, 400}, {580, 0}, 1});
    ASSERT_NE(game->boss_pain_voice, platform::NO_VOICE);
    EXPECT_EQ(game.audio().voices("boss-reaction").size(), 2u) << "the pain beside the laugh";
    EXPECT_NEAR(game.audio().voice(game->boss_pain_voice)->gain, 0.16f, 1e-4);
    // More hits may renew the pain, but they must not cut off or replace the laugh.
    for (int i = 0; i < 3; ++i) game->_bolt_hits({{game->boss_x + 30, 400}, {580, 0}, 1});
    EXPECT_EQ(game->boss_laugh_voice, laugh);

    game->mode = Mode::paused;
    // Pause and mute reach voices already playing only through the next step, so each change is
    // followed by one.
    game.step();
    EXPECT_TRUE(game.audio().voice(laugh)->paused);
    EXPECT_TRUE(game.audio().voice(game->hero_hurt_voice)->paused);
    game->mode = Mode::playing;
    game->muted = true;
    game.step();
    // A mute turns the voice down to zero but lets it run on, whereas a pause holds it.
    EXPECT_FALSE(game.audio().voice(laugh)->paused);
    EXPECT_FLOAT_EQ(game.audio().voice(laugh)->gain, 0);
}

TEST(BossVoices, AShotThatMissesIsSilent) {
    Sounding game;
    game->crossing_done = true;
    // The shot hangs still, far from the hero, and lives 0.1 s. Ten steps last about 0.17 s, so it
    // ends without hitting anyone.
    game->_spawn_hostile({100, 100}, {0, 0}, 0.1f);
    game.step(10);
    EXPECT_TRUE(game.audio().voices("boss-reaction").empty());
    EXPECT_EQ(game->hp, 4);
}

TEST(BossVoices, TheThreeLaughsDiffer) {
    Sounding game;
    if (!game->enemy_audio.has("boss_3_laugh")) GTEST_SKIP() << "the recorded voices are not packaged";
    const auto a = game->enemy_audio.stream("boss_1_laugh");
    const auto b = game->enemy_audio.stream("boss_2_laugh");
    const auto c = game->enemy_audio.stream("boss_3_laugh");
    for (const auto& laugh : {a, b, c}) EXPECT_GT(laugh->seconds(), 1.5);
    EXPECT_NE(a->samples, b->samples);
    EXPECT_NE(b->samples, c->samples);
    EXPECT_NE(a->samples, c->samples);
}

TEST(Music, ThePackagedTrackLoads) {
    Sounding game;
    EXPECT_TRUE(game.audio().has_music());
    game->mode = Mode::playing;
    game.step();
    EXPECT_TRUE(game.audio().music_playing());
}

TEST(Music, FollowsTheMode) {
    Sounding game;
    // A short track of our own stands in for the packaged music.
    std::vector<int16_t> tone(22050);
    // One second of a quiet sine of about 175 Hz, well below full scale.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(8000 * std::sin(double(i) * 0.05));
    std::string wav = "RIFF";
    // WAV numbers are stored lowest byte first: 22050 is 0x5622 and becomes 22 56 00 00.
    auto put32 = [&](uint32_t v) { for (int k = 0; k < 4; ++k) wav += char((v >> (8 * k)) & 0xff); };
    auto put16 = [&](uint16_t v) { wav += char(v & 0xff), wav += char(v >> 8); };
    // The RIFF size leaves out its own first 8 bytes: the other 36 bytes of header plus 44100
    // bytes of samples make 44136.
    put32(36 + uint32_t(tone.size() * 2));
    wav += "WAVEfmt ";
    // The format block: 16 bytes long, plain PCM, one channel, 22050 samples a second, 44100 bytes
    // a second, 2 bytes per frame, 16 bits per sample. The byte rate has to match the rate times
    // the frame size.
    put32(16), put16(1), put16(1), put32(22050), put32(44100), put16(2), put16(16);
    wav += "data";
    put32(uint32_t(tone.size() * 2));
    for (int16_t s : tone) put16(uint16_t(s));
    ASSERT_TRUE(game.files().write_text("music.wav", wav));
    ASSERT_TRUE(game.audio().load_music(game.files().path("music.wav")));
    platform::Audio& audio = game.audio();

    game->mode = Mode::shop;
    game.step();
    EXPECT_TRUE(audio.music_playing());
    EXPECT_FLOAT_EQ(audio.music_volume_db(), -18);
    game->muted = true;
    game.step();
    // Mute turns the music down to -80 dB and doesn't stop it.
    EXPECT_FLOAT_EQ(audio.music_volume_db(), -80);
    game->muted = false;
    game->mode = Mode::paused;
    game.step();
    EXPECT_TRUE(audio.music_paused());
    game->mode = Mode::shop;
    game.step();
    EXPECT_FALSE(audio.music_paused());
    EXPECT_FLOAT_EQ(audio.music_volume_db(), -18);
    game->music_level = 0.5f;
    game.step();
    // The level is a factor turned into decibels: 20 x log10(0.5) is about -6, so -18 becomes
    // about -24.
    EXPECT_NEAR(audio.music_volume_db(), -18 + 20 * std::log10(0.5f), 1e-3);
    audio.stop_music();  // as if the track had ended
    game.step();
    EXPECT_TRUE(audio.music_playing()) << "it starts again";
    // On the title the music stops altogether, unlike the pause above, which only holds it.
    game->mode = Mode::title;
    game.step();
    EXPECT_FALSE(audio.music_playing());
}

}  // namespace
}  // namespace batu
