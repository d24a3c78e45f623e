// Notices, particle bursts, effect tones and the banner as the player sees it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/effect_tone.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using testing::HeadlessGame;

// Zero crossings per second over a stretch of samples: twice the pitch.
double crossings_per_second(const std::vector<int16_t>& samples, size_t from, size_t to) {
    int crossings = 0;
    // A crossing is a change of sign between neighbours, so the count starts at the second sample.
    // Zero counts as positive. The stretch must not be empty, since its length is the divisor
    // below.
    for (size_t i = from + 1; i < to; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    return crossings * double(TONE_RATE) / double(to - from);
}

TEST(EffectTone, LengthPitchAndFade) {
    const auto steady = effect_tone(440, 0.5f, 0.5f, 1.0f);
    ASSERT_EQ(steady.size(), size_t(22050 * 0.5));
    // A quarter is 2756 samples, an eighth of a second, in which 440 Hz crosses zero about 110
    // times. One crossing more or less shifts the result by 8, so the tolerance of 20 allows for
    // two.
    const size_t quarter = steady.size() / 4;
    const double early = crossings_per_second(steady, 0, quarter);
    const double late = crossings_per_second(steady, 2 * quarter, 3 * quarter);
    EXPECT_NEAR(early, 880, 20);
    EXPECT_NEAR(late, 880, 20) << "slide 1 keeps a constant pitch";
    EXPECT_LT(std::abs(steady.back()), 10) << "the tone fades to silence";
    int peak = 0;
    for (int16_t s : steady) peak = std::max(peak, std::abs(int(s)));
    EXPECT_NEAR(peak, 0.5 * 32767, 400) << "the loudest sample is at the start, at the volume";

    const auto rising = effect_tone(380, 0.1f, 0.12f, 1.8f);
    ASSERT_EQ(rising.size(), size_t(22050 * 0.1));
    const size_t q = rising.size() / 4;
    // Both figures are averages over a quarter of the tone, not the pitch at its very ends, so the
    // ratio asked for stays below the full slide of 1.8.
    EXPECT_GT(crossings_per_second(rising, 3 * q, rising.size()), 1.3 * crossings_per_second(rising, 0, q))
        << "a jump's tone glides upward";
    EXPECT_TRUE(effect_tone(500, 0, 1, 1).empty());
}

TEST(Sfx, PlaysOneVoiceScaledByTheEffectsLevelAndNoneWhenSilent) {
    HeadlessGame game;
    game->effects_level = 0.5f;
    game->_sfx(650, 0.2f, 0.15f, 1.5f);
    auto voices = game.audio().voices();
    ASSERT_EQ(voices.size(), 1u);
    const auto& samples = voices[0]->sound->samples;
    EXPECT_EQ(samples.size(), size_t(22050 * 0.2));
    // 0.15 * 0.5 = 0.075. Halving a float is exact, so the samples can be compared for equality.
    EXPECT_EQ(samples, effect_tone(650, 0.2f, 0.075f, 1.5f)) << "the volume is scaled by the effects level";
    game->_sfx(650, 0.2f, 0.15f, 1.5f);
    EXPECT_EQ(game.audio().voice_count(), 2u) << "tones overlap freely";

    // Each case gets a fresh game, so no earlier voice is counted. Muting wins over a full level,
    // and a negative level is silence, not an inverted wave.
    for (auto [muted, level] : {std::pair{true, 1.0f}, std::pair{false, 0.0f}, std::pair{false, -1.0f}}) {
        HeadlessGame silent;
        silent->muted = muted;
        silent->effects_level = level;
        silent->_sfx(950, 0.07f, 0.08f, 1.5f);
        EXPECT_EQ(silent.audio().voice_count(), 0u);
    }
}

TEST(Notice, SecondReplacesFirstWithItsOwnDuration) {
    HeadlessGame game;
    game->_notice("birinci", 5);
    // The second notice is the shorter one, so keeping the longer time or adding the two would
    // both fail.
    game->_notice("ikinci", 2);
    EXPECT_EQ(game->message, "ikinci");
    EXPECT_FLOAT_EQ(game->message_timer, 2);
    // Just past the two seconds: the timer must rest at zero and not run below it.
    game.step_seconds(2.05f);
    EXPECT_FLOAT_EQ(game->message_timer, 0);
}

TEST(Burst, AddsExactlyCountParticlesThatFallAndExpire) {
    HeadlessGame game;
    game->_start(false);
    // Clears whatever the start may have left, so the count below is the burst's own.
    game->particles.clear();
    game->_burst({400, 300}, GOLD, 20);
    ASSERT_EQ(game->particles.size(), 20u);
    // y grows downward, so speeds from -120 to 20 throw most of the spread upward.
    for (const Particle& particle : game->particles) {
        EXPECT_EQ(particle.p, (Vec2{400, 300}));
        EXPECT_GE(particle.v.x, -90);
        EXPECT_LE(particle.v.x, 90);
        EXPECT_GE(particle.v.y, -120);
        EXPECT_LE(particle.v.y, 20);
        EXPECT_GE(particle.life, 0.3f);
        EXPECT_LE(particle.life, 0.7f);
        EXPECT_EQ(particle.color, GOLD);
    }
    // A copy, because the step changes the particle in place. The shortest life is 0.3 s, so the
    // first particle is still at the front after one step, 90 / 60 = 1.5 px/s faster downward.
    const Particle first = game->particles.front();
    game.step();
    EXPECT_NEAR(game->particles.front().v.y, first.v.y + 90 * STEP_DT, 1e-4) << "particles fall";
    // With the single step before it, this outlasts the longest life of 0.7 s.
    game.step_seconds(0.7f);
    EXPECT_TRUE(game->particles.empty());
}

std::string shot_path(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

TEST(Banner, IsDrawnSizedToItsTextOverThePlay) {
    HeadlessGame game;
    game->_start(false);
    game->_notice("Lavı aştın! Ormanın Bekçisi seni bekliyor.", 4);
    game.draw();
    auto& canvas = game.canvas();
    // The banner's own measure: the text's width at size 16 plus 38 of padding, centred on the 960
    // px screen. Working it out here keeps the sampled points on the banner if the wording or the
    // font changes.
    const float width = canvas.measure_text(game->message, 16) + 38;
    const float left = (960 - width) / 2;
    EXPECT_GT(width, 200);
    // The padding leaves about 19 px on each side, so a column 4 px in meets no letters.
    EXPECT_EQ(canvas.read_pixel(int(left + 4), 160), canvas.read_pixel(int(left + 4), 140))
        << "the panel is one fill colour near its left edge";
    const Color fill = canvas.read_pixel(int(left + 6), 133);
    EXPECT_NEAR(fill.r, 0x14 / 255.0, 0.02);
    EXPECT_NEAR(fill.g, 0x3a / 255.0, 0.02);
    EXPECT_NEAR(fill.b, 0x35 / 255.0, 0.02);
    EXPECT_NE(canvas.read_pixel(int(left - 6), 147), fill) << "outside the banner is the scene";

    int cream_pixels = 0;
    // The fill's red is only about 0.08, so a pixel this bright inside the panel must belong to
    // the text.
    for (int x = int(left); x < int(left + width); ++x) {
        for (int y = 135; y < 160; ++y) {
            const Color c = canvas.read_pixel(x, y);
            if (c.r > 0.8f && c.g > 0.75f) ++cream_pixels;
        }
    }
    EXPECT_GT(cream_pixels, 100) << "the text is written on the banner";
    EXPECT_TRUE(game.screenshot(shot_path("batu-banner.png")));

    game->message_timer = 0;
    game.draw();
    EXPECT_NE(canvas.read_pixel(int(left + 6), 133), fill) << "no banner once the notice is over";
}

TEST(Panel, TurnsVioletInTheMistyStonePass) {
    HeadlessGame game;
    auto& canvas = game.canvas();
    const Rect box{100, 100, 200, 80};
    for (auto [chapter, expected] : {std::pair{1, PANEL_FILL}, std::pair{2, Color{0.11f, 0.12f, 0.22f, 1}}}) {
        SCOPED_TRACE(chapter);
        game->_select_chapter(chapter);
        // The panel is drawn straight onto the canvas without game.draw(), so the test has to open
        // and flush the frame itself before reading pixels.
        canvas.begin_frame(BLACK);
        game->_panel(canvas, box);
        canvas.flush();
        const Color centre = canvas.read_pixel(200, 140);
        EXPECT_NEAR(centre.r, expected.r, 0.01);
        EXPECT_NEAR(centre.g, expected.g, 0.01);
        EXPECT_NEAR(centre.b, expected.b, 0.01);
        // One pixel inside the box's corner, where a square panel would already show its fill.
        EXPECT_EQ(canvas.read_pixel(101, 101), BLACK) << "the corners are rounded";
    }
    game->_select_chapter(2);
    canvas.begin_frame(BLACK);
    // An explicit fill must come through untouched even in chapter two, where the default one is
    // replaced.
    game->_panel(canvas, box, Color::hex(0x8a4b2a), Color::hex(0xffffff));
    canvas.flush();
    EXPECT_NEAR(canvas.read_pixel(200, 140).r, 0x8a / 255.0, 0.01) << "only green panels change";
}

TEST(Center, PutsTextInTheMiddleOfTheScreen) {
    HeadlessGame game;
    auto& canvas = game.canvas();
    canvas.begin_frame(BLACK);
    game->_center(canvas, 300, "ORMANIN BEKÇİSİ", 30, WHITE);
    canvas.flush();
    // Starting the wrong way round lets the first lit pixel set both ends. If nothing is lit,
    // right stays below left and the assertion after the loop stops the test.
    int left = 960, right = -1;
    for (int x = 0; x < 960; ++x)
        for (int y = 270; y < 305; ++y)
            if (canvas.read_pixel(x, y).r > 0.5f) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(right, left);
    // The ink of the first and last letters need not fill their advance evenly, hence a few pixels
    // of tolerance.
    EXPECT_NEAR((left + right) / 2.0, 480, 3);
}

TEST(Title, ShowsTheChapterNameAndNoBanner) {
    HeadlessGame game;
    // Set before the first draw, so a running notice is there to be left out.
    game->_notice("görünmez", 3);
    game.draw();
    EXPECT_FALSE(game->buttons.empty()) << "the title's buttons are registered";
    EXPECT_EQ(game->buttons.front().first, "lang_tr");
    EXPECT_TRUE(game.screenshot(shot_path("batu-title.png")));
    const Color mint = game->MINT;
    int name_pixels = 0;
    for (int y = 436; y < 448; ++y) {
        for (int x = 75; x < 300; ++x) {
            const Color c = game.canvas().read_pixel(x, y);
            // The tolerance of 0.08, about 20 of 255 levels, also takes in pixels slightly blended
            // at the letters' edges.
            if (std::fabs(c.r - mint.r) < 0.08f && std::fabs(c.g - mint.g) < 0.08f && std::fabs(c.b - mint.b) < 0.08f)
                ++name_pixels;
        }
    }
    EXPECT_GT(name_pixels, 60) << "the chapter's name in its accent colour under the buttons";
    // The point lies where the banner would be during play. No step runs between the two draws, so
    // nothing animated moves and the colours can be compared exactly.
    const Color with_notice = game.canvas().read_pixel(480, 147);
    game->message_timer = 0;
    game.draw();
    EXPECT_EQ(game.canvas().read_pixel(480, 147), with_notice) << "the banner is not drawn over the title";
}

}  // namespace
}  // namespace batu
