// The castle's trap sounds: the six buffers, one sound per change of a
// trap's state, loudness by the hero's distance, the burners' roar, and
// silence while muted, paused or off the playing screens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "castle/castle_four_timing.h"
#include "castle/castle_trap_audio.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using testing::HeadlessGame;

// Checks the synthesized trap sounds themselves, then how CastleTrapAudio starts, levels, pauses
// and drops them. Most tests place the hero, set the three trap clocks by hand and call update,
// then read the sounds' list of one-shots, their map of loops and the voices on the game's audio.
// A trap's sound starts when its state changes, so repeating update with the same clock must add
// nothing. Calling stop, or leaving the playing screens, forgets those states, and a trap still in
// the middle of one is then heard afresh.
TEST(TrapSounds, EachBufferIsAsLongAsItsKindAudibleBelowFullScaleAndTheSameEveryRun) {
    // At 22050 samples a second, 11025 is half a second and 17640 is 0.8 s. The lookup by at()
    // throws for a kind that is not listed here.
    const std::map<std::string, size_t> lengths = {{"press_crank", 11025}, {"press_hit", 9261},
                                                   {"press_lift", 14332},  {"fire_ignite", 7056},
                                                   {"fire_burn", 17640},   {"blade_scrape", 10143}};
    ASSERT_EQ(CastleTrapAudio::LENGTHS.size(), lengths.size());
    std::vector<std::vector<int16_t>> heard;
    for (const auto& [kind, length] : CastleTrapAudio::LENGTHS) {
        SCOPED_TRACE(kind);
        const auto samples = CastleTrapAudio::synthesize(kind);
        EXPECT_EQ(samples.size(), lengths.at(kind)) << "22050 samples a second for " << length << " s";
        // More than 10000 bytes means more than 5000 samples, which the slice taken at the end of
        // this loop needs.
        EXPECT_GT(samples.size() * sizeof(int16_t), 10000u);
        int peak = 0;
        for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32000);
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_EQ(std::abs(int(samples.front())), 0) << "no click as it starts";
        // A second call must give identical samples, so any noise in a sound has to restart from
        // the same state.
        EXPECT_EQ(samples, CastleTrapAudio::synthesize(kind));
        // Equal slices are compared, so two sounds cannot count as different merely because their
        // lengths differ.
        heard.push_back(std::vector<int16_t>(samples.begin(), samples.begin() + 5000));
    }
    for (size_t a = 0; a < heard.size(); ++a)
        for (size_t b = a + 1; b < heard.size(); ++b) EXPECT_NE(heard[a], heard[b]) << a << " and " << b;
    EXPECT_TRUE(CastleTrapAudio::synthesize("guard_step").empty());
}

// A playing game node, the trap sounds made on its audio and the castle's clocks.
struct Traps : HeadlessGame {
    // The zones are marked started by hand because at() writes the clocks directly; a started zone
    // also keeps running in advance() wherever the hero is.
    Traps() {
        sounds.initialize(audio());
        game().mode = Mode::playing;
        timing.started = {true, true, true};
    }
    // Replaces the clocks without advancing them, so a trap stays in the chosen state over as many
    // updates as a test makes.
    void at(float presses, float fire, float blades) { timing.clocks = {presses, fire, blades}; }
    void update(float dt = STEP_DT) { sounds.update(game(), timing, dt); }
    // One-shots played so far at x, by kind.
    std::vector<std::string> shots_at(float x) const {
        std::vector<std::string> kinds;
        // Matching within half a pixel lets a blade be found at a computed position, and leaves
        // out other traps that sound in the same update.
        for (const auto& shot : sounds.shots)
            if (std::fabs(shot.x - x) < 0.5f) kinds.push_back(shot.kind);
        return kinds;
    }
    size_t played(const std::string& kind) {
        size_t n = 0;
        for (const platform::Voice* v : audio().voices(CastleTrapAudio::GROUP))
            if (v->sound->name == kind && !v->looping) ++n;
        return n;
    }

    CastleTrapAudio sounds;
    CastleFourTiming timing;
};

// The first press has no lag, so the press clock is directly its phase; later ones run behind it
// by their index times the lag.
constexpr float PRESS0 = CastleTiming::PRESS_X[0];
constexpr float FIRE0 = CastleTiming::FIRE_X[0];

TEST(PressSounds, EachStateOfAPressIsHeardOnceAsItBegins) {
    const struct {
        float clock;
        const char* kind;  // empty: quiet or falling
    } cases[] = {
        {0.5f, ""},           {1.85f, "press_crank"}, {2.1f, "press_crank"}, {2.4f, ""},
        {2.55f, "press_hit"}, {2.9f, "press_hit"},    {2.95f, "press_lift"}, {3.5f, "press_lift"},
    };
    Traps traps;
    // At 120 pixels the crank keeps 0.24 * (580 / 700)^1.4, about 0.18, so it clears the 0.1 asked
    // for below.
    traps->p.x = PRESS0 - 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        // Forgets the state of the previous case; without it the crank at 2.1 would count as the
        // one already heard at 1.85.
        traps.sounds.stop();
        traps.at(c.clock, 0, 0);
        traps.update();
        // Only the first press is looked at: at clock 2.95 the second is at phase 2.23, in its own
        // warning and within hearing.
        const auto kinds = traps.shots_at(PRESS0);
        if (*c.kind) {
            ASSERT_EQ(kinds, std::vector<std::string>{c.kind});
            EXPECT_GT(traps.audio().voice(traps.sounds.shots.front().voice)->gain, 0.1f);
        } else {
            EXPECT_TRUE(kinds.empty());
        }
        traps.update();
        EXPECT_EQ(traps.shots_at(PRESS0).size(), kinds.size()) << "the same state is not heard twice";
    }
}

TEST(PressSounds, AFullRoundOfTheCourtPlaysEachPressesThreeSoundsOnceAtEveryStepRate) {
    Traps traps;
    // Between the middle presses: all four within hearing.
    traps->p.x = 1395;
    for (int rate : {30, 60, 120}) {
        SCOPED_TRACE(rate);
        traps.sounds.stop();
        traps.at(0, 0, 0);
        // At clock 0 press 1 is at phase 2.88 and press 2 at 2.16, so a hit and a crank sound at
        // once. They are taken out through before, leaving exactly one round to count.
        traps.update();
        const size_t before = traps.sounds.shots.size();
        const float dt = 1.0f / float(rate);
        // The period of 3.6 s makes 108 steps at 30 a second and 432 at 120; either way each of
        // the four presses passes through its three sounding states once, giving 12.
        for (int i = 0; i < int(CastleTiming::PRESS_PERIOD * float(rate)); ++i) {
            traps.timing.advance(dt, traps->p.x);
            traps.update(dt);
        }
        EXPECT_EQ(traps.sounds.shots.size() - before, 12u);
        for (const char* kind : {"press_crank", "press_hit", "press_lift"})
            for (float x : CastleTiming::PRESS_X) {
                size_t n = 0;
                for (size_t s = before; s < traps.sounds.shots.size(); ++s)
                    n += traps.sounds.shots[s].kind == kind && traps.sounds.shots[s].x == x;
                EXPECT_EQ(n, 1u) << kind << " at " << x;
            }
    }
}

TEST(TrapLoudness, FallsWithDistanceOnEitherSideToSilenceAt700Pixels) {
    Traps traps;
    traps->p.x = 2000;
    const struct {
        float offset;
        float gain;
    } cases[] = {
        {0, 0.23f},    {350, 0.23f * std::pow(0.5f, 1.4f)}, {-350, 0.23f * std::pow(0.5f, 1.4f)},
        {630, 0.23f * std::pow(0.1f, 1.4f)},  {700, 0},     {701, 0},  {-2000, 0},
    };
    // The expected gain is the kind's own level times (1 - distance / 700)^1.4, so 350 pixels
    // leaves about 0.087 of 0.23. Beyond 700 the base would be negative and its fractional power
    // not a number, so the result has to be held at 0.
    for (const auto& c : cases)
        EXPECT_NEAR(traps.sounds._gain(traps.game(), 2000 + c.offset, "blade_scrape"), c.gain, 1e-5) << c.offset;
    // The level and the mute are read at each call, so they count at once, without an update in
    // between.
    traps->effects_level = 0.5f;
    EXPECT_NEAR(traps.sounds._gain(traps.game(), 2000, "press_hit"), 0.17f, 1e-5);
    traps->effects_level = 0;
    EXPECT_EQ(traps.sounds._gain(traps.game(), 2000, "press_hit"), 0);
    traps->effects_level = 1;
    traps->muted = true;
    EXPECT_EQ(traps.sounds._gain(traps.game(), 2000, "press_hit"), 0);
}

TEST(TrapLoudness, AFarOrSilencedTrapStartsNoSound) {
    Traps far;
    // Exactly at the limit the gain is already 0, and a warning press must then not start even a
    // silent voice.
    far->p.x = PRESS0 - 700;
    far.at(2.1f, 0, 0);
    far.update();
    EXPECT_TRUE(far.shots_at(PRESS0).empty());
    for (auto [muted, level] : {std::pair{true, 1.0f}, std::pair{false, 0.0f}}) {
        Traps silent;
        silent->p.x = FIRE0 - 40;
        silent->muted = muted;
        silent->effects_level = level;
        // The hero stands by the first burner, which is burning at clock 1.0; that is the sound
        // that would start here, since the presses are far out of hearing.
        silent.at(2.1f, 1.0f, 0);
        silent.update(0.2f);
        EXPECT_TRUE(silent.audio().voices(CastleTrapAudio::GROUP).empty());
    }
}

TEST(TrapPause, PausesEveryOneShotStartsNothingNewAndMutingSilencesAtTheNextUpdate) {
    Traps traps;
    traps->p.x = PRESS0 - 120;
    traps.at(2.1f, 0, 0);
    traps.update();
    ASSERT_EQ(traps.sounds.shots.size(), 1u);
    const platform::VoiceId crank = traps.sounds.shots.front().voice;
    traps->mode = Mode::paused;
    // The clock is moved into the hit while paused, so a hit sound would start here if pausing did
    // not hold it back.
    traps.at(2.6f, 0, 0);
    traps.update();
    EXPECT_TRUE(traps.audio().voice(crank)->paused);
    EXPECT_EQ(traps.sounds.shots.size(), 1u) << "nothing new while paused";
    traps->mode = Mode::playing;
    traps->muted = true;
    traps.update();
    // Muting does not keep the voice paused: it runs on at gain 0, and so can be raised again when
    // the mute is lifted.
    EXPECT_FALSE(traps.audio().voice(crank)->paused);
    EXPECT_EQ(traps.audio().voice(crank)->gain, 0);
    traps->muted = false;
    // At half the range the crank drops to about 0.091, showing that a sounding one-shot follows
    // the hero and does not keep its starting gain.
    traps->p.x = PRESS0 - 350;
    traps.update();
    EXPECT_NEAR(traps.audio().voice(crank)->gain, 0.24f * std::pow(0.5f, 1.4f), 1e-5) << "levelled to where the hero is now";
}

TEST(BurnerLoop, StartsNearABurningFlameFollowsEffectsAndPauseAndEndsWithTheFlame) {
    Traps traps;
    traps->p.x = FIRE0 - 40;
    // Burner 0 is one third into its flame.
    traps.at(0, 1.0f, 0);
    traps.update(0.2f);
    ASSERT_EQ(traps.sounds.loops.count("fire0"), 1u);
    // The count is asserted first because [] on a standard map would add the missing key and hide
    // its absence.
    const platform::Voice* roar = traps.audio().voice(traps.sounds.loops["fire0"].voice);
    ASSERT_NE(roar, nullptr);
    EXPECT_TRUE(roar->looping);
    EXPECT_EQ(roar->sound->name, "fire_burn");
    // -60 dB is a factor of 10^(-60 / 20) = 0.001.
    EXPECT_NEAR(roar->gain, 0.001f, 1e-6) << "it fades in from -60 dB";
    EXPECT_EQ(traps.shots_at(FIRE0), std::vector<std::string>{"fire_ignite"});
    EXPECT_EQ(traps.sounds.loops.size(), 1u) << "the burners far off are not heard";

    const float full = traps.sounds._gain(traps.game(), FIRE0, "fire_burn");
    // The clock stands still during these updates, so just the fade moves on and no second
    // ignition may be heard.
    for (int i = 0; i < 20; ++i) traps.update();
    EXPECT_NEAR(traps.audio().voice(traps.sounds.loops["fire0"].voice)->gain, full, 0.01f);
    EXPECT_EQ(traps.shots_at(FIRE0).size(), 1u) << "one whoosh per flame";

    traps->mode = Mode::paused;
    traps.update();
    EXPECT_TRUE(traps.audio().voice(traps.sounds.loops["fire0"].voice)->paused);
    traps->mode = Mode::playing;
    traps.update();
    EXPECT_FALSE(traps.audio().voice(traps.sounds.loops["fire0"].voice)->paused);

    traps->effects_level = 0;
    traps.update();
    // A level of 0 drops the loop altogether, unlike a pause, which keeps its voice.
    EXPECT_TRUE(traps.sounds.loops.empty());
    // With the roar gone, each voice left in the group belongs to a recorded one-shot.
    EXPECT_TRUE(traps.audio().voices(CastleTrapAudio::GROUP).size() == traps.sounds.shots.size());
    traps->effects_level = 1;
    traps.update();
    EXPECT_EQ(traps.sounds.loops.count("fire0"), 1u) << "it returns with the level";

    // The flame goes out: the roar fades and is let go.
    traps.at(0, 1.7f, 0);
    // The roar takes several updates to fade before its entry is removed; the bound of 60 ends the
    // wait if it never goes.
    for (int i = 0; i < 60 && traps.sounds.loops.count("fire0"); ++i) traps.update();
    EXPECT_EQ(traps.sounds.loops.count("fire0"), 0u);
    EXPECT_EQ(traps.sounds.loops.count("fire1"), 1u) << "the next burner of the wave is roaring";
}

TEST(BurnerLoop, WhilePausedAndMutedTheRoarIsSilentButKept) {
    Traps traps;
    traps->p.x = FIRE0 - 40;
    traps.at(0, 1.0f, 0);
    // These updates fade the roar up first, so the zero gain below comes from the mute and not
    // from a loop that has barely begun.
    for (int i = 0; i < 10; ++i) traps.update();
    traps->mode = Mode::paused;
    traps->muted = true;
    traps.update();
    ASSERT_EQ(traps.sounds.loops.count("fire0"), 1u);
    const platform::Voice* roar = traps.audio().voice(traps.sounds.loops["fire0"].voice);
    EXPECT_EQ(roar->gain, 0);
    EXPECT_TRUE(roar->paused);
}

TEST(BladeScrape, HeardOnceWhenABladeRollsCloseAheadInThePass) {
    const struct {
        float hero;
        float ahead;
        bool heard;
    } cases[] = {
        {7000, 110, true},  {6400, 110, true},  {7000, 51, true},    {7000, 219, true}, {7000, 40, false},
        {7000, 230, false}, {7000, -110, false}, {6390, 110, false},
    };
    Traps traps;
    // The cases bracket the rule: the blade must be ahead by more than some 40 to 51 pixels and
    // less than some 219 to 230, and a hero at 6390 is not yet in the pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hero << " + " << c.ahead);
        traps.sounds.stop();
        traps->p.x = c.hero;
        const float blade = c.hero + c.ahead;
        // Inverts the blade's motion: it starts at the right end and rolls left, so for a blade at
        // 7110 the clock is (8440 - 7110) / 240, about 5.54 s.
        traps.at(0, 0, (CastleTiming::BLADE_RIGHT - blade) / CastleTiming::BLADE_SPEED);
        ASSERT_NEAR(traps.timing.blade_position(0).x, blade, 0.01f);
        traps.update();
        EXPECT_EQ(traps.shots_at(blade).size(), c.heard ? 1u : 0u);
        EXPECT_TRUE(traps.sounds.loops.empty()) << "blades never loop";
        traps.update();
        EXPECT_EQ(traps.shots_at(blade).size(), c.heard ? 1u : 0u);
    }
}

TEST(TrapStop, OffThePlayingScreensAndOnStopAllIsSilencedAndASoundingTrapIsHeardAgain) {
    Traps traps;
    traps->p.x = FIRE0 - 40;
    traps.at(0, 1.0f, 0);
    for (Mode away : {Mode::title, Mode::shop, Mode::complete, Mode::victory}) {
        SCOPED_TRACE(mode_name(away));
        traps.update(0.2f);
        ASSERT_FALSE(traps.audio().voices(CastleTrapAudio::GROUP).empty());
        traps->mode = away;
        traps.update();
        EXPECT_TRUE(traps.audio().voices(CastleTrapAudio::GROUP).empty());
        EXPECT_TRUE(traps.sounds.shots.empty());
        EXPECT_TRUE(traps.sounds.loops.empty());
        traps->mode = Mode::playing;
        traps.update();
        // The clock has not moved, so the ignition comes back because leaving the screen cleared
        // the remembered state, not because a new flame began.
        EXPECT_EQ(traps.shots_at(FIRE0), std::vector<std::string>{"fire_ignite"}) << "the burning flame is heard again";
    }
    // A respawn stops the sounds: the press warning beside the hero cranks again.
    traps.sounds.stop();
    traps->p.x = PRESS0 - 120;
    traps.at(2.1f, 0, 0);
    traps.update();
    traps.sounds.stop();
    EXPECT_TRUE(traps.audio().voices(CastleTrapAudio::GROUP).empty());
    // The same clock as before the stop: the warning was already heard once and must be heard
    // again.
    traps.update();
    EXPECT_EQ(traps.shots_at(PRESS0), std::vector<std::string>{"press_crank"});
}

}  // namespace
}  // namespace batu
