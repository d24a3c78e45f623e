// The Misty Stone Pass: its world, the ferrying platform, cardons and ghosts,
// and the castle key that opens the passage gate to the KISMET shop.
#include <gtest/gtest.h>

#include <cmath>

#include "chapters/misty_stone_pass.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;
namespace msp = misty_stone_pass;

// A new game in chapter two. Creature tests leave one enemy and run only its thinking, platform
// and gate tests run whole game steps, and the key tests start from a won boss fight and reload
// the save to see what lasted.
struct Pass : HeadlessGame {
    Pass() {
        game()._select_chapter(2);
        game()._start(false);
    }
    // Only this enemy is left in the pass, ready to notice the hero.
    Enemy& alone_with(size_t index) {
        // The index refers to the chapter's full starting list, so call this once on a new game.
        // The enemy is copied first because the next assignment destroys the original. The
        // returned reference lasts only until the list changes again.
        Enemy enemy = game().enemies.at(index);
        enemy.cooldown = 0;
        game().enemies = {enemy};
        return game().enemies[0];
    }
    // Only the enemy's own update runs, so the hero stays where the test put him and nothing else
    // moves. Rounding keeps a quotient such as 35.999 from losing a step: 0.6 seconds gives 36.
    void think(Enemy& enemy, float seconds, float dt = STEP_DT) {
        for (int i = 0; i < int(std::round(seconds / dt)); ++i) game().chapter_two.update_enemy(game(), enemy, dt);
    }
    void stand_at(float x) {
        game().p = {x, Forest::HERO_GROUND_Y};
        game().velocity = {0, 0};
        game().grounded = true;
    }
    // The arena with the boss one bolt from defeat.
    void beat_the_boss() {
        // Sets up the arena as if the hero had walked in, with one hit point left on the boss and
        // its next attack 10 seconds away. The first step lands the bolt; the longer wait lets the
        // victory finish before a test looks at the result.
        game().enemies.clear();
        game().crossing_done = true;
        game().checkpoint = game().arena_checkpoint;
        stand_at(game().arena_checkpoint);
        game().boss_hp = 1;
        game().boss_timer = 10;
        game().projectiles.push_back({{game().boss_x + 30, 400}, {580, 0}, 1});
        step();
        step_seconds(2.3f);  // the victory pause
    }
    void resume() {
        // It doesn't save first, so only what the game has already saved by itself comes back.
        game()._read_save();
        game()._start(true);
    }
};

constexpr size_t FIRST_CARDON = 12;
// Follows from the counts if the kinds are listed in turn: 12 mushrooms, 7 cardons and 8 bats come
// before it, 27 in all. The layout test checks both positions.
constexpr size_t FIRST_GHOST = 27;

TEST(MistyStonePass, IsLaidOutAndPricedAsTheChapterExpects) {
    Pass game;
    int mushrooms = 0, cardons = 0, bats = 0, ghosts = 0;
    for (const Enemy& enemy : game->enemies) {
        mushrooms += enemy.kind == EnemyKind::mushroom;
        cardons += enemy.kind == EnemyKind::cardon;
        bats += enemy.kind == EnemyKind::bat;
        ghosts += enemy.kind == EnemyKind::ghost;
    }
    EXPECT_EQ(game->enemies.size(), 33u);
    EXPECT_EQ(mushrooms, 12);
    EXPECT_EQ(cardons, 7);
    EXPECT_EQ(bats, 8);
    EXPECT_EQ(ghosts, 6);
    EXPECT_EQ(game->enemies[FIRST_CARDON].kind, EnemyKind::cardon);
    EXPECT_EQ(game->enemies[FIRST_GHOST].kind, EnemyKind::ghost);
    EXPECT_EQ(game->coins.size(), 12u);
    ASSERT_EQ(game->chests.size(), 2u);
    EXPECT_TRUE(game->chests[0].hidden && game->chests[1].hidden);
    EXPECT_EQ(game->platforms.size(), 32u) << "7 ground, 24 ledges and the moving platform";
    EXPECT_TRUE(game->vines.empty());
    EXPECT_EQ(game->boss_hp, 64);
    EXPECT_EQ(game->maximum_gold, 1235);
    EXPECT_EQ(game->potion_budget, 887);
    EXPECT_EQ(game->chapter_two.moving_index, 31);
}

TEST(MistyStonePass, ACardonPausesRedEyedThenChargesAndNeverLeavesItsBank) {
    Pass game;
    Enemy& cardon = game.alone_with(FIRST_CARDON);
    game->p = {cardon.p.x - 120, cardon.p.y - 16};
    game.think(cardon, STEP_DT);
    EXPECT_EQ(cardon.phase, EnemyPhase::warning);
    EXPECT_EQ(cardon.dir, -1) << "it turns to face the hero";
    game.think(cardon, 0.6f);
    EXPECT_EQ(cardon.phase, EnemyPhase::charge);
    const float before = cardon.p.x;
    game.think(cardon, 0.1f);
    EXPECT_GT(before - cardon.p.x, 20);
    // Eight seconds in 500 steps slightly shorter than the usual one, long enough for it to meet
    // the ends of its bank.
    game.think(cardon, 500 * 0.016f, 0.016f);
    bool on_ground = false;
    // The point tested lies at the cardon's foot. Matching the ground height leaves out ledges,
    // which would otherwise count as footing.
    for (const Rect& platform : game->platforms)
        on_ground |= platform.y == msp::GROUND_TOP && platform.contains(cardon.p + Vec2{26, 29});
    EXPECT_TRUE(on_ground) << "its foot is still on a ground segment";
}

TEST(MistyStonePass, ACardonIgnoresAHeroOnAnotherBankOrDuringItsCooldown) {
    Pass game;
    Enemy& cardon = game.alone_with(FIRST_CARDON + 1);  // on the bank from 2660
    game->p = {2500, Forest::HERO_GROUND_Y};            // across the gap, 250 px away
    game.think(cardon, 1);
    EXPECT_NE(cardon.phase, EnemyPhase::warning);
    // Thinking for 0.4 seconds leaves 0.1 of the cooldown, so the hero, now close and on the same
    // bank, still gets no reaction. The phase is reset because the second before may have changed
    // it.
    cardon.cooldown = 0.5f;
    cardon.phase = EnemyPhase::patrol;
    game->p = {cardon.p.x - 120, Forest::HERO_GROUND_Y};
    game.think(cardon, 0.4f);
    EXPECT_NE(cardon.phase, EnemyPhase::warning);
}

TEST(MistyStonePass, AGhostWarnsThenChasesThroughTheAir) {
    Pass game;
    Enemy& ghost = game.alone_with(FIRST_GHOST);
    game->p = {ghost.p.x - 120, ghost.p.y};
    game.think(ghost, STEP_DT);
    EXPECT_EQ(ghost.phase, EnemyPhase::warning);
    game.think(ghost, 0.7f);
    EXPECT_EQ(ghost.phase, EnemyPhase::chase);
    const auto distance = [&] { return std::hypot(ghost.p.x - game->p.x, ghost.p.y - game->p.y); };
    const float before = distance();
    game.think(ghost, 0.3f);
    EXPECT_LT(distance(), before);
    game.think(ghost, 2.2f);
    // With the 0.3 seconds before, the chase has been watched for 2.5 seconds, by which time it
    // must have given up.
    EXPECT_EQ(ghost.phase, EnemyPhase::homeward);
    // Far enough from the perch that the ghost doesn't start a new chase on its way back.
    game->p = ghost.perch + Vec2{1000, 0};  // the hero has gone
    game.think(ghost, 5);
    EXPECT_EQ(ghost.phase, EnemyPhase::patrol) << "home again";
}

TEST(MistyStonePass, CardonsAndGhostsDropOneLootOfTwentyFive) {
    for (size_t index : {FIRST_CARDON, FIRST_GHOST}) {
        Pass game;
        Enemy& enemy = game.alone_with(index);
        enemy.hp = 1;
        game.stand_at(enemy.p.x - 150);
        game->invincible = 10;
        game->projectiles.push_back({enemy.p + Vec2{10, 10}, {580, 0}, 1});
        game.step();
        ASSERT_TRUE(game->enemies[0].dead);
        ASSERT_EQ(game->loot.size(), 1u);
        EXPECT_EQ(game->loot[0].value, 25);
        // The first argument is the enemy that has already paid out, so asking again must add
        // nothing.
        game->_spawn_loot(0, {100, 100}, 25);
        EXPECT_EQ(game->loot.size(), 1u);
    }
}

TEST(MistyStonePass, ThePlatformCarriesItsRiderAcrossTheChasm) {
    Pass game;
    game->enemies.clear();
    game->p = {6960, msp::MOVING_PLATFORM.y - Forest::SIZE.y};
    game->grounded = true;
    game.step(90);  // 1.5 s: half a crossing
    const Rect& platform = game->platforms[size_t(game->chapter_two.moving_index)];
    // He boards 20 px from the platform's left edge at 6940. Both move 195 px, so that distance
    // stays the same.
    EXPECT_NEAR(platform.x, 6940 + 195, 0.01f);
    EXPECT_NEAR(game->p.x, 6960 + 195, 0.01f);
    EXPECT_FLOAT_EQ(game->p.y, msp::MOVING_PLATFORM.y - Forest::SIZE.y);
}

TEST(MistyStonePass, EveryGapTakesARunningJumpButTheChasmTakesThePlatform) {
    for (float edge : {980.0f, 2530.0f, 3900.0f, 5420.0f, 8350.0f}) {
        SCOPED_TRACE(edge);
        Pass game;
        game->enemies.clear();
        // Starts 50 px before the edge and must land over 140 px past it: for the gap at 980, from
        // 930 to beyond 1120.
        game.stand_at(edge - 50);
        game.press(Key::right);
        game.tap_key(Key::up);
        game.step_seconds(1.0f);
        game.release(Key::right);
        EXPECT_GT(game->p.x, edge + 140);
        EXPECT_TRUE(game->grounded);
        EXPECT_EQ(game->deaths, 0);
        EXPECT_EQ(game->hp, Forest::MAX_HP);
    }

    // Board from a run-up, so the feet clear the platform's top before it is reached.
    Pass game;
    game->enemies.clear();
    game.stand_at(6850);
    game.press(Key::right);
    game.tap_key(Key::up);
    // Stops holding right once he is over the platform, or after a second at most, so that he
    // comes down on it instead of running past.
    for (int i = 0; i < 60 && game->p.x < 6975; ++i) game.step();
    game.release(Key::right);
    game.step_seconds(0.6f);
    ASSERT_TRUE(game->grounded) << "aboard the stone platform";
    EXPECT_FLOAT_EQ(game->p.y, msp::MOVING_PLATFORM.y - Forest::SIZE.y);
    // He stands still and is carried until he is near enough to the far bank, for up to 10
    // seconds. Jumping sooner would leave too wide a gap.
    for (int i = 0; i < 600 && game->p.x <= 7240; ++i) game.step();
    game.press(Key::right);
    game.tap_key(Key::up);
    game.step_seconds(1.2f);
    game.release(Key::right);
    EXPECT_GE(game->p.x, 7410) << "on the far bank";
    EXPECT_TRUE(game->grounded);
    EXPECT_EQ(game->deaths, 0);
}

TEST(MistyStonePass, TheGatekeeperLeavesTheCastleKeyAndNoGold) {
    Pass game;
    game.beat_the_boss();
    ASSERT_TRUE(game->boss_defeated);
    const float boss_x = game->boss_x;
    EXPECT_TRUE(game->castle_key_spawned);
    EXPECT_FALSE(game->castle_key_owned);
    EXPECT_EQ(game->castle_key_position.x, boss_x + 35);
    EXPECT_EQ(game->castle_key_position.y, 447);
    EXPECT_TRUE(game->loot.empty());
    EXPECT_EQ(game->gold, 0);
    EXPECT_EQ(game->message, "Muhafız yenildi! Kale anahtarını al, sonra kapıya ilerle.");
    // The key must still be lying there after a reload, or a player who quit before taking it
    // could never open the gate.
    game.resume();
    EXPECT_TRUE(game->castle_key_spawned);
    EXPECT_FALSE(game->castle_key_owned);
}

TEST(MistyStonePass, TheGateHoldsWithoutTheKeyAndOpensWithIt) {
    Pass game;
    game.beat_the_boss();
    game.stand_at(9700);
    game.press(Key::right);
    game.step_seconds(4.5f);  // past the victory notice
    EXPECT_FLOAT_EQ(game->p.x, 9782) << "held in front of the gate";
    EXPECT_EQ(game->message, "Kapı kilitli. Muhafızın bıraktığı kale anahtarını almalısın.");
    // Moves him past the gate by hand to show that the door checks for the key itself and doesn't
    // rely on the gate.
    game->p.x = game->SHOP_DOOR_X - 14;
    game.step();
    EXPECT_EQ(game->mode, Mode::playing) << "the shop door stays shut without the key";
    game.release(Key::right);

    // Remembered to show that picking up the key pays no gold.
    const int gold = game->gold;
    game.stand_at(game->castle_key_position.x - 14);
    game.step();
    EXPECT_TRUE(game->castle_key_owned);
    EXPECT_FALSE(game->castle_key_spawned);
    EXPECT_EQ(game->gold, gold);
    game->_respawn();
    game.resume();
    EXPECT_TRUE(game->castle_key_owned) << "the key survives a death and a resume";

    // Short of the 9782 where he was held, so the gate opens as he comes near and he needn't push
    // against it.
    game.stand_at(9760);
    game.step();
    EXPECT_TRUE(game->exit_gate_open);
    EXPECT_EQ(game->message, "Anahtar kilide uydu. Geçit kapısı açılıyor!");
    // Waits for the gate to finish opening before he walks through.
    game.step_seconds(0.6f);
    EXPECT_FLOAT_EQ(game->exit_gate_animation, 1);
    game.press(Key::right);
    game.step_seconds(0.8f);
    game.release(Key::right);
    EXPECT_GT(game->p.x, 9890) << "through the gate";
    // Both the open gate and the key must come back from the save, since the shop is entered after
    // this reload.
    game.resume();
    EXPECT_TRUE(game->exit_gate_open);
    EXPECT_TRUE(game->castle_key_owned);
    game.stand_at(game->SHOP_DOOR_X - 14);
    game.step();
    EXPECT_EQ(game->mode, Mode::shop);
    EXPECT_TRUE(game->chapter_finished);
}

}  // namespace
}  // namespace batu
