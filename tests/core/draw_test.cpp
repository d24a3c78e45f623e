// The draw pass as the player sees it: reference screens of the forest, and
// the rules of what is drawn when.
#include <gtest/gtest.h>

#include "support/headless_game.h"
#include "support/reference_picture.h"

namespace batu {
namespace {

using testing::HeadlessGame;

// A started game with its moving parts pinned. Seeding before _start makes the random numbers
// drawn from there on repeat. A start leaves a five second notice and one second of
// invulnerability, so both are cleared, or the banner would cover the pictures and the hero would
// blink.
struct Scene : HeadlessGame {
    Scene() {
        game().seed_random(7);
        game()._start(false);
        game().message_timer = 0;
        game().invincible = 0;
    }
    // Writes the state directly and runs no step, so neither gravity nor the camera's smooth
    // follow can shift these values before the draw.
    void at(Vec2 hero, float camera) {
        game().p = hero;
        game().camera_x = camera;
        game().grounded = true;
    }
};

TEST(ForestScreens, MatchTheirReferencePictures) {
    struct Shot {
        const char* name;
        Vec2 hero;
        float camera;
        bool hanging;
        bool crossed;
    };
    // The first three cameras stand where following would settle, 330 left of the hero but not
    // below 0: 1260 - 330 = 930 and 8150 - 330 = 7820.
    for (const Shot& shot : {Shot{"start", {130, 426}, 0, false, false},
                             Shot{"water-gap", {1260, 426}, 930, false, false},
                             Shot{"lava-crossing", {8150, 300}, 7820, true, false},
                             Shot{"arena", {8700, 426}, 8450, false, true}}) {
        SCOPED_TRACE(shot.name);
        Scene scene;
        scene.at(shot.hero, shot.camera);
        scene->hanging = shot.hanging;
        scene->crossing_done = shot.crossed;
        scene->bird_time = shot.hanging ? 5 : 0;
        // One fixed tick holds everything animated by it at the same phase in each run.
        scene->tick = 3.25f;
        if (shot.hanging) scene->bird_ring = shot.hero + Vec2{14, 5};
        scene.draw();
        auto picture = scene.canvas().read_image();
        const std::string problem =
            testing::compare_with_reference(*picture, std::string("core/reference/forest-") + shot.name + ".png");
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

TEST(DrawPass, StoryTitleAndVictoryShowNoWorld) {
    // Each mode is compared with a playing scene at one pixel, 50 px below the ground line at 470.
    for (Mode mode : {Mode::title, Mode::intro, Mode::victory}) {
        SCOPED_TRACE(mode_name(mode));
        Scene scene;
        scene.at({130, 426}, 0);
        scene->mode = mode;
        scene.draw();
        const Color ground = scene.canvas().read_pixel(300, 520);
        Scene playing;
        playing.at({130, 426}, 0);
        playing.draw();
        EXPECT_NE(ground, playing.canvas().read_pixel(300, 520)) << "the ground strip is part of the world";
    }
}

TEST(DrawPass, BossBarEmptiesAndGoesWithTheBoss) {
    Scene scene;
    scene.at({8700, 426}, 8450);
    scene->crossing_done = true;
    // Damage can carry the hit points below zero. The pixel near the bar's left end must then
    // already show the background, while the later one near its right end proves a full bar.
    scene->boss_hp = -5;
    scene.draw();
    const Color back = Color::hex(0x355145);
    const Color full = Color::hex(0xb3dc99);
    // Compares red and green only, within about 8 of 255 levels.
    auto near = [](Color a, Color b) { return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f; };
    EXPECT_TRUE(near(scene.canvas().read_pixel(310, 106), back)) << "no negative bar";
    scene->boss_hp = scene->boss_max_hp;
    scene.draw();
    EXPECT_TRUE(near(scene.canvas().read_pixel(650, 106), full));
    scene->boss_defeated = true;
    scene.draw();
    EXPECT_FALSE(near(scene.canvas().read_pixel(650, 106), full));
}

TEST(DrawPass, TheHeroBlinksWhileInvulnerableAndWearsHisCloak) {
    Scene scene;
    scene.at({400, 426}, 0);
    // Redraws, then counts the strongly red pixels in a box around the hero, who covers x 400 to
    // 428 and y 426 to 470 at camera 0.
    auto hero_pixels = [&] {
        scene.draw();
        auto with = scene.canvas().read_image();
        int lit = 0;
        for (int y = 380; y < 470; ++y)
            for (int x = 395; x < 445; ++x)
                if (with->pixel(x, y).r > 0.6f) ++lit;
        return lit;
    };
    scene->tick = 1.0f / 14 * 3;  // an odd blink phase: drawn
    scene->invincible = 1;
    const int shown = hero_pixels();
    // The extra 0.001 puts tick * 14 at 4.014, so rounding cannot drop it back into phase 3.
    scene->tick = 1.0f / 14 * 4 + 0.001f;  // an even one: hidden
    const int hidden = hero_pixels();
    EXPECT_GT(shown, hidden + 30);

    scene->invincible = 0;
    scene->shield = true;
    scene.draw();
    // The hero's middle is 414, 448, so 30 px to the right lies outside his 28 px body and shows
    // the disc alone.
    const Color disc = scene.canvas().read_pixel(414 + 30, 448);
    scene->shield = false;
    scene.draw();
    EXPECT_GT(disc.b, scene.canvas().read_pixel(414 + 30, 448).b) << "a blue disc around the cloaked hero";
}

}  // namespace
}  // namespace batu
