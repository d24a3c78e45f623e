// The Lantern Forest: its layout, the lamp posts, the lava and the stork's ring.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/headless_game.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;

// Starts a run of the forest, then writes the hero's position and other run fields directly to
// place him by a lamp, over lava or water, or on the stork's ring, and steps the game to see what
// follows. Forest1 calls _start in its constructor, so those writes come after the run's own
// set-up. The checkpoint links most of the tests: lamps and the crossing move it forward, and a
// death returns the hero to it.
struct Forest1 : HeadlessGame {
    Forest1() { game()._start(false); }
};

TEST(LanternForest, HoldsTheWholeLayout) {
    Forest1 game;
    EXPECT_EQ(game->platforms.size(), 31u);
    EXPECT_EQ(std::count_if(game->platforms.begin(), game->platforms.end(), [](const Rect& r) { return r.y == 470; }), 7);
    EXPECT_EQ(game->vines.size(), 4u);
    EXPECT_EQ(game->ladders.size(), 2u);
    EXPECT_EQ(game->hazards.size(), 4u);
    EXPECT_EQ(game->coins.size(), 103u);
    // The list holds inactive coins as well: 103 in all, with 35 active at the start and 68 not.
    EXPECT_EQ(std::count_if(game->coins.begin(), game->coins.end(), [](const Coin& c) { return c.active; }), 35);
    EXPECT_EQ(game->chests.size(), 5u);
    EXPECT_EQ(std::count_if(game->chests.begin(), game->chests.end(), [](const Chest& c) { return c.hidden; }), 4);
    // Stops the test on a wrong count, since the code below reads index 16, the last of the 17.
    ASSERT_EQ(game->enemies.size(), 17u);
    EXPECT_EQ(std::count_if(game->enemies.begin(), game->enemies.end(),
                            [](const Enemy& e) { return e.kind == EnemyKind::bat; }),
              7);
    const Enemy& moved = game->enemies[16];
    EXPECT_EQ(moved.p, (Vec2{7580, 260}));
    EXPECT_EQ(moved.perch, (Vec2{7580, 260}));
    EXPECT_EQ(game->coins.front().p, (Vec2{280, 430}));
    // The indices rest on the order in which the layout is built: ground coins fill 0 to 32 and
    // the ledges' coins follow from 33. Adding a ground coin shifts all later ones.
    EXPECT_EQ(game->coins[32].p, (Vec2{7640, 430})) << "the last ground coin stops short of the lava";
    EXPECT_EQ(game->coins[33].p, (Vec2{465, 356})) << "then the first ledge's coins";
    EXPECT_EQ(game->bird_ring, (Vec2{7720, 278})) << "the ring waits at the near bank";
}

TEST(Lamps, LightInOrderAndRefillHearts) {
    Forest1 game;
    game->checkpoint = 6200;
    game->hp = 2;
    game->p = {7610, 426};
    game.step();
    EXPECT_FLOAT_EQ(game->checkpoint, 7600);
    EXPECT_EQ(game->hp, 4);
    EXPECT_FLOAT_EQ(game->lit_marker, 7600);
    EXPECT_GT(game->torch_timer, 0);
    // The pose may last 0.12 at most, so the 0.15 seconds stepped below must run it out.
    EXPECT_LE(game->torch_timer, 0.12f);
    EXPECT_EQ(game->message, "Sokak fenerini yaktın • ilerlemen kaydedildi");
    game.step_seconds(0.15f);
    EXPECT_FLOAT_EQ(game->torch_timer, 0) << "the pose never lasts";

    Forest1 skipping;
    // Starts past several lamps at once; a single step must move the checkpoint straight to 4600,
    // not one lamp at a time.
    skipping->p = {4700, 426};
    skipping.step();
    EXPECT_FLOAT_EQ(skipping->checkpoint, 4600) << "passing several lamps lights up to the farthest";
    EXPECT_FLOAT_EQ(skipping->lit_marker, 4600);
}

TEST(Lamps, ThePoseOnlyForAHeroStandingStill) {
    Forest1 running;
    running->checkpoint = 1550;
    // The hero starts 10 short of the lamp at 3000 and reaches it running, so the lamp lights but
    // the pose is left out.
    running->p = {2990, 426};
    running.press(Key::right);
    running.step(6);
    EXPECT_FLOAT_EQ(running->checkpoint, 3000);
    EXPECT_FLOAT_EQ(running->torch_timer, 0);

    Forest1 still;
    still->p = {1551, 426};
    still.step();
    EXPECT_FLOAT_EQ(still->checkpoint, 1550);
    EXPECT_GT(still->torch_timer, 0);
    // The key goes down while the pose is still running; the next step has to end the pose and
    // move the hero together.
    still.press(Key::right);
    const float x = still->p.x;
    still.step();
    EXPECT_FLOAT_EQ(still->torch_timer, 0);
    EXPECT_GT(still->p.x, x) << "the pose never holds the hero back";
}

TEST(Lava, SendsTheHeroBackToTheLastLamp) {
    Forest1 game;
    game->checkpoint = 7600;
    game->hp = 3;
    // This low over the lava, the very first step is already deadly.
    game->p = {8150, 450};
    game.step();
    EXPECT_EQ(game->deaths, 1);
    EXPECT_FLOAT_EQ(game->p.x, 7600);
    EXPECT_FALSE(game->hanging);
    EXPECT_EQ(game->hp, 4);
    // The run had 3 hearts when the lava took them, so 3 are counted as lost even though hp is
    // back at 4 by now.
    EXPECT_EQ(game->lost_hearts, 3) << "the hearts left are all counted as lost";
    game.step(5);
    EXPECT_EQ(game->deaths, 1) << "one death";
}

TEST(Water, FallingInDropsOutOfTheWorld) {
    Forest1 game;
    game->checkpoint = 1550;
    game->p = {1370, 426};
    // Off the ground at the height he would stand at, the hero drops into the gap. Death comes at
    // the end of the fall, so this needs a second of steps where lava needs one step.
    game->grounded = false;
    game.step_seconds(1.0f);
    EXPECT_EQ(game->deaths, 1);
    EXPECT_FLOAT_EQ(game->p.x, 1550);
}

TEST(Stork, CarriesTheHeroFromTheLastVineToTheArena) {
    Forest1 game;
    game->checkpoint = 7600;
    game->p = {7692, 426};
    game->grounded = true;
    game.press(Key::up);
    int steps = 0;
    // Up climbs the vine until the ring is grabbed. The limit of 130 steps ends the loop if that
    // never happens, and the assertion below then stops the test.
    while (!game->hanging && steps < 130) {
        game.step();
        ++steps;
    }
    ASSERT_TRUE(game->hanging) << "grabbed the ring from the vine";
    EXPECT_EQ(game->message, "Halkaya tutundun! Karşı kıyıda aşağı okla bırak.");
    game.release(Key::up);
    for (int i = 0; i < 60 * 10 && game->bird_ring.x < 8640; ++i) game.step();
    EXPECT_GE(game->bird_ring.x, 8640);
    EXPECT_TRUE(game->hanging);
    // Reaching the far bank is not enough: the crossing counts only after the hero lets go, which
    // also moves the checkpoint to 8610.
    EXPECT_FALSE(game->crossing_done);
    EXPECT_EQ(game->deaths, 0);
    EXPECT_TRUE(game->hostile.empty());

    game.press(Key::down);
    game.step(45);
    EXPECT_FALSE(game->hanging);
    EXPECT_TRUE(game->crossing_done);
    EXPECT_FLOAT_EQ(game->checkpoint, 8610);
    EXPECT_EQ(game->message, "Lavı aştın! Ormanın Bekçisi seni bekliyor.");
}

TEST(Stork, LettingGoOverTheLavaIsDeadly) {
    Forest1 game;
    game->checkpoint = 7600;
    game->hanging = true;
    // Skips the climb and starts mid-ride. The ring's place follows from bird_time, and the two
    // assertions make sure it is between 7800 and 8500, so that letting go really drops the hero
    // into lava.
    game->bird_time = 5;
    game.step();
    ASSERT_GT(game->bird_ring.x, 7800);
    ASSERT_LT(game->bird_ring.x, 8500);
    game.press(Key::down);
    game.step(60);
    EXPECT_EQ(game->deaths, 1);
    EXPECT_FALSE(game->crossing_done);
    EXPECT_GT(game->grab_lock, 0) << "no re-grab straight after coming back";
}

}  // namespace
}  // namespace batu
