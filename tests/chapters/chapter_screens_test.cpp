// Chapters two and three as the player sees them. The pass: its start, the
// chasm with the stone platform, a red-eyed cardon and a ghost, the Stone
// Gatekeeper's arena, and the passage gate with the key before it. The mill:
// its start, the seals under their inscription, the closing bridges, a saw
// and a burning jet, and the Ash Warden winding up his slam.
#include <gtest/gtest.h>

#include <functional>

#include "support/headless_game.h"
#include "support/reference_picture.h"

namespace batu {
namespace {

using testing::HeadlessGame;

// Pins down what could change between runs (random seed, message, hero's invincibility, animation
// time), so a drawn frame can be compared with a stored picture. Derived scenes only choose the
// chapter; each shot then poses the world by hand, and no game step runs before drawing.
struct ChapterScene : HeadlessGame {
    explicit ChapterScene(int chapter) {
        game().seed_random(7);
        game()._select_chapter(chapter);
        game()._start(false);
        // These overwrite whatever the start left behind, so they must stay after it.
        game().message_timer = 0;
        game().invincible = 0;
        game().tick = 3.25f;
    }
    // The position is the hero's top left corner, not his feet. Nothing settles him afterwards, so
    // a shot must give the exact resting height.
    void at(Vec2 hero, float camera) {
        game().p = hero;
        game().camera_x = camera;
        game().grounded = true;
    }
};

struct PassScene : ChapterScene {
    PassScene() : ChapterScene(2) {}
};
struct MillScene : ChapterScene {
    MillScene() : ChapterScene(3) {}
};

template <typename Scene>
struct Shot {
    const char* name;
    std::function<void(Scene&)> set_up;
};

// Each shot gets a new scene, so one pose can't leak into the next. Callers must name the scene
// type, because it can't be deduced from nested braces.
template <typename Scene>
void match_references(const char* chapter, std::initializer_list<Shot<Scene>> shots) {
    for (const Shot<Scene>& shot : shots) {
        SCOPED_TRACE(shot.name);
        Scene scene;
        shot.set_up(scene);
        scene.draw();
        auto picture = scene.canvas().read_image();
        // The shot "gate" of chapter "pass" is compared with chapters/reference/pass-gate.png.
        const std::string problem = testing::compare_with_reference(
            *picture, std::string("chapters/reference/") + chapter + "-" + shot.name + ".png");
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

TEST(PassScreens, MatchTheirReferencePictures) {
    match_references<PassScene>("pass", {
        {"start", [](PassScene& s) { s.at({130, 426}, 0); }},
        {"chasm",
         [](PassScene& s) {
             // The platform moves before the hero is placed, so his spot doesn't depend on being
             // carried.
             s.game().chapter_two.update_platform(s.game(), 2.0f);
             s.at({7080, 326}, 6700);
         }},
        {"creatures",
         [](PassScene& s) {
             s.at({1000, 426}, 900);
             // Entries 12 and 27 are the first cardon and the first ghost; the pass tests check
             // both kinds.
             Enemy& cardon = s->enemies[12];
             cardon.phase = EnemyPhase::warning;
             Enemy& ghost = s->enemies[27];
             ghost.phase = EnemyPhase::chase;
             ghost.p = {1500, 360};
         }},
        {"arena",
         [](PassScene& s) {
             s.at({9200, 426}, 8900);
             s->crossing_done = true;
             s->boss_timer = 0.3f;
         }},
        {"gate",
         [](PassScene& s) {
             s.at({9700, 426}, 9300);
             // Sets by hand what a won fight leaves behind, including the key's height of 447.
             s->crossing_done = true;
             s->boss_defeated = true;
             s->castle_key_spawned = true;
             s->castle_key_position = {9600, 447};
         }},
    });
}

TEST(MillScreens, MatchTheirReferencePictures) {
    match_references<MillScene>("mill", {
        {"start", [](MillScene& s) { s.at({130, 426}, 0); }},
        {"seals",
         [](MillScene& s) {
             s.at({2800, 426}, 2620);
             // Seal 2 comes first in the correct order, so this shows one seal solved.
             s->chapter_three.sequence = {2};
         }},
        {"bridges",
         [](MillScene& s) {
             s->chapter_three.update(2.5f);
             s.at({6850, 334}, 6560);
         }},
        {"machines",
         [](MillScene& s) {
             s->chapter_three.clock = 2.4f;
             s.at({4200, 426}, 4050);
         }},
        {"arena",
         [](MillScene& s) {
             s.at({10400, 426}, 10100);
             s->crossing_done = true;
             s->chapter_three.slam_warning = true;
         }},
    });
}

TEST(PassScreens, TheKeyShowsInTheHudWhileCarried) {
    PassScene scene;
    scene.at({9000, 426}, 8700);
    scene.draw();
    auto without = scene.canvas().read_image();
    scene->castle_key_owned = true;
    scene.draw();
    auto with = scene.canvas().read_image();
    double changed = 0;
    // The box is 64 by 40, or 2560 pixels, so more than 768 must differ. Only the ownership flag
    // changes between the two draws.
    for (int y = 20; y < 60; ++y)
        for (int x = 598; x < 662; ++x) changed += without->pixel(x, y) == with->pixel(x, y) ? 0 : 1;
    EXPECT_GT(changed / (64 * 40), 0.3) << "the key covers its place in the header";
}

}  // namespace
}  // namespace batu
