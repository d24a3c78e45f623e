// How the hero moves: landing, jumping, the grace times, the double jump,
// climbing in and out, speeds, and never passing through a wall.
#include <gtest/gtest.h>

#include "support/headless_game.h"

namespace batu {
namespace {

using platform::Key;
using testing::GameOptions;
using testing::HeadlessGame;

// A small test world: the ground, a ledge ending at x 600 with a drop to the
// ground, a wall, a vine hanging free and a ladder with a platform on top.
constexpr Rect LEDGE{300, 380, 300, 20};
// It stands on the ground, from y 300 to 470, too high to jump over.
constexpr Rect WALL{1500, 300, 20, 170};
// It reaches from y 250 down to the ground, with no platform at its upper end.
constexpr Rect VINE{1000, 250, 24, 220};
constexpr Rect LADDER{2000, 300, 30, 170};
// Level with the ladder's top and wider than the ladder on both sides, so the hero can stand
// beside the ladder and has to pass through the platform to climb.
constexpr Rect LADDER_TOP{1900, 300, 200, 20};

// Replaces the chapter's layout. The ground is two slabs that meet at x 1400.
void test_world(Forest& game) {
    game.platforms = {{0, 470, 1400, 100}, {1400, 470, 8200, 100}, LEDGE, WALL, LADDER_TOP};
    game.vines = {VINE};
    game.ladders = {LADDER};
}

struct Playing : HeadlessGame {
    Playing() : HeadlessGame(GameOptions{.layout = test_world}) {
        game()._start(false);
        step();  // settle on the ground
    }
    // Takes the height of the feet. Positions are the hero's top left corner and he is 44 px tall,
    // so feet at 470 mean y 426. The closing step lets the game settle him by its own collision,
    // with whatever keys are held at the time.
    void stand_at(float x, float feet) {
        game().p = {x, feet - 44};
        game().velocity = {0, 0};
        game().grounded = true;
        game().climbing = false;
        step();
    }
    // One press lasting a single step. The release makes the next call a new press and not a key
    // still held.
    void jump() {
        press(Key::up);
        step();
        release(Key::up);
    }
};

TEST(Movement, LandsOnTheGroundAtOnce) {
    Playing game;
    game->p = {120, 426};
    game->velocity = {0, 30};
    game->grounded = false;
    game.step();
    EXPECT_TRUE(game->grounded);
    EXPECT_FLOAT_EQ(game->p.y, 426);
    game.step(30);
    EXPECT_TRUE(game->grounded) << "standing stays grounded under gravity";
    EXPECT_FLOAT_EQ(game->p.y, 426);
}

TEST(Movement, AGroundJumpRisesAboutOneHundredAndSixteenPixels) {
    Playing game;
    game.stand_at(130, 470);
    game.jump();
    EXPECT_LT(game->velocity.y, -500);
    EXPECT_EQ(game->jumps_used, 1);
    float top = game->p.y;
    // The jump has already lifted him off, so the loop runs until he lands, for one second at
    // most. y grows downward, so the smallest value is the top of the jump.
    for (int i = 0; i < 60 && !game->grounded; ++i) {
        game.step();
        top = std::min(top, game->p.y);
    }
    EXPECT_GT(426 - top, 105);
    EXPECT_LT(426 - top, 120);
    EXPECT_TRUE(game->grounded);
    EXPECT_FLOAT_EQ(game->p.y, 426);
}

TEST(Movement, HeadBumpsUnderAPlatform) {
    Playing game;
    game.stand_at(400, 470);  // under the ledge, whose bottom is at 400
    game.jump();
    // The head starts at 426, 26 px below the ledge. At more than 500 px/s that is covered within
    // these few steps, so the hero has met the ledge when he is checked.
    game.step(4);
    EXPECT_GE(game->p.y, LEDGE.bottom());
    EXPECT_GE(game->velocity.y, 0);
}

// Walks off the ledge's right end and presses jump after `steps_in_air` steps.
float jump_after_walking_off(int steps_in_air, bool double_jump) {
    Playing game;
    game->double_jump = double_jump;
    // He starts 30 px from the end and leaves it once his left edge passes x 600, about 8 steps at
    // 250 px/s. The guard below ends the walk if he never does.
    game.stand_at(LEDGE.right() - 30, LEDGE.y);
    game.press(Key::right);
    int guard = 0;
    while (game->grounded && guard++ < 30) game.step();
    game.release(Key::right);
    // The walk's last step was already the first one in the air, hence one less here. For 4 that
    // makes 1 + 3 steps, or 0.067 s, before the press.
    game.step(steps_in_air - 1);
    game.jump();
    return game->velocity.y;
}

TEST(Movement, CoyoteTimeAllowsALateJumpOffALedge) {
    EXPECT_LT(jump_after_walking_off(4, false), -500) << "0.07 s after leaving the ledge";
    EXPECT_GT(jump_after_walking_off(9, false), 0) << "0.15 s is too late";
    EXPECT_LT(jump_after_walking_off(9, true), -500) << "the double jump saves a late one";
}

// Gives up after two seconds, so a hero who never lands returns 120 and cannot hang the test.
int steps_to_land(Playing& game) {
    int steps = 0;
    while (!game->grounded && steps < 120) {
        game.step();
        ++steps;
    }
    return steps;
}

// Drops the hero from 80 px up and presses jump `before` steps before landing.
float press_before_landing(int before) {
    // A trial fall without keys counts the steps to the ground. The second game repeats the same
    // fall, so the press can be timed backwards from the landing.
    int fall = 0;
    {
        Playing probe;
        probe->p = {130, 346};
        probe->grounded = false;
        fall = steps_to_land(probe);
    }
    Playing game;
    game->p = {130, 346};
    game->grounded = false;
    game.step(fall - before);
    // Pressed and released with no step between, so the jump can only come from a remembered
    // press, not from a key still held on landing.
    game.press(Key::up);
    game.release(Key::up);
    // Falling speeds are positive, so this stays 0 unless a jump makes the speed negative. The two
    // extra steps leave time for the jump after landing.
    float lowest = 0;
    for (int i = 0; i < before + 2; ++i) {
        game.step();
        lowest = std::min(lowest, game->velocity.y);
    }
    return lowest;
}

TEST(Movement, JumpBufferRemembersAnEarlyPress) {
    EXPECT_LT(press_before_landing(6), -500) << "0.1 s early still jumps on landing";
    EXPECT_GE(press_before_landing(12), 0) << "0.2 s early is forgotten";
}

TEST(Movement, DoubleJumpOnceInTheAirThenAgainAfterLanding) {
    Playing game;
    game->double_jump = true;
    game.stand_at(130, 470);
    game.jump();
    EXPECT_EQ(game->jumps_used, 1);
    // Long enough to outlast the grace time after leaving the ground, so the next press has to use
    // the air jump.
    game.step_seconds(0.3f);
    game.jump();
    EXPECT_EQ(game->jumps_used, 2);
    EXPECT_LT(game->velocity.y, -500);
    const float at_second = game->p.y;
    game.step_seconds(0.1f);
    EXPECT_LT(game->p.y, at_second - 35);
    const float falling = game->velocity.y;
    game.jump();
    // Gravity alone makes the speed grow, while another jump would throw it back below -500.
    EXPECT_GT(game->velocity.y, falling) << "a third press does nothing";
    steps_to_land(game);
    game.jump();
    EXPECT_EQ(game->jumps_used, 1);
    EXPECT_LT(game->velocity.y, -500);

    Playing plain;
    plain.stand_at(130, 470);
    plain.jump();
    plain.step_seconds(0.3f);
    const float before = plain->velocity.y;
    plain.jump();
    EXPECT_GT(plain->velocity.y, before) << "no air jump without the power";
}

TEST(Climbing, FromBesideUpAndDown) {
    Playing game;
    game->p = {VINE.x - 5, 330};
    game->grounded = false;
    game.press(Key::up);
    game.step();
    EXPECT_TRUE(game->climbing);
    EXPECT_LT(game->velocity.y, 0);
    // The hero is pulled from x 995 to 1000 + 12 - 14 = 998, which puts his middle on the vine's.
    EXPECT_FLOAT_EQ(game->p.x, VINE.x + VINE.w / 2 - 14) << "centred on the vine";
    game.release(Key::up);
    game.press(Key::down);
    game.step();
    EXPECT_GT(game->velocity.y, 0);
    game.release(Key::down);
    const float y = game->p.y;
    game.step(10);
    EXPECT_TRUE(game->climbing) << "holding nothing keeps him on the vine";
    EXPECT_FLOAT_EQ(game->p.y, y);
}

TEST(Climbing, FromAboveWithDownOnly) {
    Playing game;
    // At x 2038 he stands on the platform just clear of the ladder, which ends at 2030, so only a
    // grab with some reach can catch it.
    game.stand_at(LADDER.right() + 8, LADDER_TOP.y);
    game.jump();
    EXPECT_FALSE(game->climbing) << "jump without down jumps";
    EXPECT_LT(game->velocity.y, -500);

    Playing down;
    down.stand_at(LADDER.right() + 8, LADDER_TOP.y);
    const float y = down->p.y;
    down.press(Key::down);
    down.step(12);
    EXPECT_TRUE(down->climbing);
    // More than 30 px down means he has come through the platform, which is 20 px thick.
    EXPECT_GT(down->p.y, y + 30);
    EXPECT_GE(down->p.x, LADDER.x);
    // The ladder is 30 px wide and the hero 28, so he must fit inside it, between x 2000 and 2002.
    EXPECT_LE(down->p.x, LADDER.right() - 28);
}

TEST(Climbing, OutAtBothEnds) {
    Playing top;
    top->p = {LADDER.x, 380};
    top->grounded = false;
    top.press(Key::up);
    top.step_seconds(1.0f);
    EXPECT_FALSE(top->climbing);
    EXPECT_TRUE(top->grounded);
    EXPECT_FLOAT_EQ(top->p.y + 44, LADDER_TOP.y) << "onto the platform at the top";

    Playing free_top;
    free_top->p = {VINE.x, 330};
    free_top->grounded = false;
    free_top.press(Key::up);
    free_top.step();
    // Stops at the very step he lets go. With nothing under him he would fall on, and the position
    // checks would no longer hold.
    for (int i = 0; i < 60 && free_top->climbing; ++i) free_top.step();
    EXPECT_FALSE(free_top->climbing);
    EXPECT_FLOAT_EQ(free_top->p.x, VINE.right() + 8) << "steps off to the right of a vine with nothing on top";
    EXPECT_FLOAT_EQ(free_top->p.y + 44, VINE.y);

    Playing bottom;
    bottom->p = {VINE.x, 330};
    bottom->grounded = false;
    bottom.press(Key::down);
    bottom.step_seconds(1.0f);
    EXPECT_FALSE(bottom->climbing);
    EXPECT_TRUE(bottom->grounded);
    EXPECT_FLOAT_EQ(bottom->p.y, 426);
}

TEST(Speeds, WalkCrouchBootsAndFlashBoots) {
    struct Case {
        const char* name;
        bool boots, flash, crouch, sprint;
        float speed;
    };
    // Crouching takes 0.48 of the running speed: 250 gives 120 and the boots' 285 gives 136.8.
    // Flash boots run at four times the walk, but only with sprint held and not while crouching.
    for (const Case& c : {Case{"walk", false, false, false, false, 250}, Case{"crouch", false, false, true, false, 120},
                          Case{"boots", true, false, false, false, 285},
                          Case{"boots_crouch", true, false, true, false, 285 * 0.48f},
                          Case{"sprint_without_flash_boots", false, false, false, true, 250},
                          Case{"flash", false, true, false, true, 1000},
                          Case{"crouch_cancels_sprint", false, true, true, true, 120}}) {
        SCOPED_TRACE(c.name);
        Playing game;
        game->boots = c.boots;
        game->flash_boots = c.flash;
        game.stand_at(3000, 470);
        game.press(Key::right);
        if (c.crouch) game.press(Key::down);
        if (c.sprint) game.press(Key::left_shift);
        const float x = game->p.x;
        game.step(6);
        EXPECT_NEAR(game->velocity.x, c.speed, 0.01);
        // Six steps are 0.1 s, so walking covers 25 px. Measuring the distance as well shows that
        // full speed is there from the first step, without a run-up.
        EXPECT_NEAR(game->p.x - x, c.speed * 0.1f, 0.5);
        EXPECT_EQ(game->face, 1);
    }
}

// At 1000 px/s a step covers nearly 17 px, close to the wall's whole thickness. Thirty steps are
// far more than the run-up needs, so he is pushing against the wall when checked.
TEST(Collision, ATwentyPixelWallStopsTheFastestHero) {
    Playing game;
    game->flash_boots = true;
    game.stand_at(WALL.x - 200, 470);
    game.press(Key::right);
    game.press(Key::left_shift);
    game.step(30);
    // His right edge touches the wall, so his position is 1500 - 28 = 1472. From the other side
    // his left edge touches it at 1520.
    EXPECT_FLOAT_EQ(game->p.x, WALL.x - 28);
    game.release(Key::right);
    game.press(Key::left);
    game.stand_at(WALL.right() + 200, 470);
    game.step(30);
    EXPECT_FLOAT_EQ(game->p.x, WALL.right()) << "from the other side too";
}

TEST(Movement, MovingOrJumpingPutsTheTorchDown) {
    Playing game;
    game->torch_timer = 0.5f;
    // A step of standing still comes first: it only lets the timer run on, so the zero afterwards
    // is due to the movement.
    game.step();
    EXPECT_GT(game->torch_timer, 0);
    game.press(Key::right);
    game.step();
    EXPECT_FLOAT_EQ(game->torch_timer, 0);
}

}  // namespace
}  // namespace batu
