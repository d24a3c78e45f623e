// Fighting as the player feels it: bolt range and rate, the bat's dive, hits,
// the cloak, deaths, hostile shots, and the boss.
#include <gtest/gtest.h>

#include "support/headless_game.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;
using testing::steps_for;

// Starts a chapter and drops the opening invulnerability, so that blows count from the first step.
// Tests then write the state they need straight into the game and either run whole steps or call
// one rule directly, such as the bat's update or a hit on the hero. Whole steps move everything at
// once, so tests that use them often clear enemies or set timers to keep other rules out. The
// economy tests read the figures worked out at the start, and the boss tests build on this fixture
// with the hero placed at the arena.
struct Playing : HeadlessGame {
    Playing() {
        game()._start(false);
        game().invincible = 0;
    }
};

// Fires one bolt from x 120 on the open start of the forest and follows it
// to its end: how far from the hand it got.
float bolt_travel(bool long_range) {
    Playing game;
    game->long_range = long_range;
    // An enemy in the way would end the bolt early and shorten the measured range.
    game->enemies.clear();
    game->p = {120, 426};
    game.press(Key::space);
    game.step();
    // Releasing after one step keeps it to a single shot; a held key would go on firing.
    game.release(Key::space);
    EXPECT_EQ(game->projectiles.size(), 1u);
    // The bolt leaves 32 to the right of the hero's x.
    const float hand = 120 + 32;
    float end = hand;
    // The cap stops a bolt that never ends from hanging the test; the check after the loop catches
    // that case.
    for (int i = 0; i < 120 && !game->projectiles.empty(); ++i) {
        const Bolt& bolt = game->projectiles.front();
        // The last step moves it by what is left of its life, then removes it.
        end = bolt.p.x + std::max(0.0f, std::min(bolt.life, STEP_DT)) * 580;
        game.step();
    }
    EXPECT_TRUE(game->projectiles.empty());
    return end - hand;
}

TEST(Bolts, RangeIsExact) {
    // At 580 a second, a range of 220 means a life of about 0.38 seconds, and 420 about 0.72.
    EXPECT_NEAR(bolt_travel(false), 220, 0.01f);
    EXPECT_NEAR(bolt_travel(true), 420, 0.01f);
}

TEST(Bolts, FireRateWithAndWithoutRapidFire) {
    // The bounds allow for the part of a step that the timer may already have lost when it is
    // read.
    for (auto [rapid, low, high] : {std::tuple{false, 0.33f, 0.34f}, std::tuple{true, 0.16f, 0.18f}}) {
        Playing game;
        game->rapid_fire = rapid;
        game.press(Key::space);
        game.step();
        EXPECT_GT(game->shot_timer, low);
        EXPECT_LE(game->shot_timer, high);
        game.step_seconds(1.0f);
        // A bolt lives about 0.38 seconds, longer than either gap between shots, so with the key
        // held one is still in flight after a second.
        EXPECT_NEAR(float(game->projectiles.size() > 0), 1, 0) << "holding fire keeps firing";
    }
}

TEST(Bats, PatrolWarnThenSwoopOverACrouchingHero) {
    Playing game;
    game->p = {2610, 426};
    game->grounded = true;
    Enemy& bat = game->enemies[11];
    // The hero's x was chosen to match this perch, so a changed layout stops the test here instead
    // of failing obscurely below.
    ASSERT_EQ(bat.perch, (Vec2{2610, 355}));
    // Only the bat is advanced, so the hero stays put and nothing else can disturb the timing of
    // its phases.
    for (int i = 0; i < steps_for(1.6f); ++i) game->_update_bat(bat, STEP_DT);
    EXPECT_EQ(bat.phase, EnemyPhase::warning);
    for (int i = 0; i < steps_for(0.71f); ++i) game->_update_bat(bat, STEP_DT);
    EXPECT_EQ(bat.phase, EnemyPhase::swoop);
    for (int i = 0; i < steps_for(0.75f); ++i) game->_update_bat(bat, STEP_DT);
    const Rect box = game->_enemy_rect(bat);
    // A standing box spans 426 to 470 and a crouching one 442 to 470, so the bottom of the dive
    // has to end between 426 and 442.
    EXPECT_TRUE(box.overlaps({2610, 426, 28, 44})) << "the dive reaches a standing hero";
    EXPECT_FALSE(box.overlaps({2610, 442, 28, 28})) << "and passes over a crouching one";

    const int drops = int(game->loot.size());
    // A bolt placed at the centre of the bat's box kills it with one hit, and the kill leaves one
    // drop.
    EXPECT_TRUE(game->_bolt_hits({{box.x + box.w / 2, box.y + box.h / 2}, {580, 0}, 1}));
    EXPECT_TRUE(bat.dead);
    EXPECT_EQ(int(game->loot.size()), drops + 1);
}

TEST(Hurt, InvulnerabilityCloakAndTheLastHeart) {
    Playing game;
    // The blow comes from 50 to the right, so the hero is thrown 24 to the left, from 130 to 106.
    game->_hurt(game->p.x + 50);
    EXPECT_EQ(game->hp, 3);
    EXPECT_FLOAT_EQ(game->invincible, 1.8f);
    EXPECT_FLOAT_EQ(game->velocity.y, -220);
    EXPECT_FLOAT_EQ(game->p.x, 130 - 24) << "knocked away from the blow";
    game->_hurt(0);
    EXPECT_EQ(game->hp, 3) << "nothing while invulnerable";

    // Invulnerability is cleared first, otherwise it would refuse the blow before the cloak was
    // tried.
    game->invincible = 0;
    game->shield = true;
    game->_hurt(0);
    EXPECT_EQ(game->hp, 3);
    EXPECT_FALSE(game->shield) << "the cloak is used up";
    EXPECT_EQ(game->message, "Pelerin darbeyi karşıladı.");

    game->invincible = 0;
    game->hp = 1;
    game->checkpoint = 1550;
    game->_hurt(0);
    EXPECT_EQ(game->deaths, 1);
    EXPECT_EQ(game->hp, 4);
    EXPECT_FLOAT_EQ(game->p.x, 1550);
    // The first blow and the fatal one count; the blow taken by the cloak and the one during
    // invulnerability do not, and dying does not reset the total.
    EXPECT_EQ(game->lost_hearts, 2);
}

TEST(HostileShots, AreSpentEvenWhileTheHeroIsInvulnerable) {
    Playing game;
    game->invincible = 1;
    // Half of the hero's 28 by 44 box is added, so the motionless shot starts at his centre and
    // must touch him in the next step.
    game->_spawn_hostile(game->p + Vec2{14, 22}, {0, 0}, 5);
    game.step();
    EXPECT_TRUE(game->hostile.empty());
    EXPECT_EQ(game->hp, 4);
}

TEST(Loot, OneDropPerKillAndNeverAgain) {
    Playing game;
    game->p = {400, 426};
    Enemy& mushroom = game->enemies[0];
    mushroom.hp = 1;
    game->projectiles.push_back({mushroom.p + Vec2{17, 15}, {580, 0}, 1});
    game.step();
    ASSERT_TRUE(mushroom.dead);
    ASSERT_EQ(game->loot.size(), 1u);
    // The source is the enemy's index, which is how a second drop from the same enemy is
    // recognised.
    EXPECT_EQ(game->loot[0].source, 0);
    EXPECT_EQ(game->loot[0].value, 30);
    EXPECT_EQ(game->gold, 0) << "a kill pays nothing until the drop is picked up";
    // Enemy 0 already has a drop on the ground, so this request must do nothing.
    game->_spawn_loot(0, {700, 300}, 30);
    EXPECT_EQ(game->loot.size(), 1u);
    game.step_seconds(1.5f);
    ASSERT_TRUE(game->loot[0].rest);
    game->_respawn();
    EXPECT_EQ(game->loot.size(), 1u) << "a death keeps the loot on the ground";
    game->p = game->loot[0].p - Vec2{14, 30};
    game.step();
    EXPECT_TRUE(game->loot.empty());
    EXPECT_EQ(game->gold, 30);
    EXPECT_EQ(game->message, "Ganimet toplandı! +30 altın");
    // The source stays spent after the pickup, so collecting a drop does not make room for
    // another.
    game->_spawn_loot(0, {700, 300}, 30);
    EXPECT_TRUE(game->loot.empty());
}

TEST(Loot, DropsOverWaterAndLavaComeToRestOnAPlatform) {
    for (Vec2 at : {Vec2{1400, 435}, Vec2{8150, 435}}) {
        Playing game;
        // The hero waits far from both places, so he cannot pick up the drop before it is checked.
        game->p = {3000, 426};
        game->_spawn_loot(3, at, 30);
        game.step_seconds(2.0f);
        ASSERT_EQ(game->loot.size(), 1u);
        const Loot& drop = game->loot[0];
        EXPECT_TRUE(drop.rest);
        EXPECT_FALSE(Forest::LAVA.contains(drop.p));
        EXPECT_LT(drop.p.y, 470);
    }
}

TEST(Chests, RevealOpenPayOnce) {
    Playing game;
    game->p = {915, 180};
    game->grounded = false;
    // One step covers the reveal, the opening and the payment, since he already touches the chest.
    game.step();
    EXPECT_TRUE(game->chests[0].open);
    EXPECT_EQ(game->gold, 50);
    EXPECT_EQ(game->secrets, 1);
    game.step(10);
    EXPECT_EQ(game->gold, 50) << "an open chest never pays again";
}

TEST(Economy, ChapterOnePricesAgainstItsGold) {
    Playing game;
    EXPECT_EQ(game->enemy_reward, 30);
    EXPECT_EQ(game->maximum_gold, 1285);
    EXPECT_EQ(game->potion_budget, 2620);
    std::vector<int> prices;
    for (const auto& [item, price] : game->potion_prices) prices.push_back(price);
    // The indexes below need five prices, so any other count ends the test first.
    ASSERT_EQ(prices.size(), 5u);
    std::sort(prices.begin(), prices.end());
    // If the two dearest fit, every pair does; if the three cheapest do not, no three can.
    EXPECT_LE(prices[3] + prices[4], game->maximum_gold) << "any two can be bought";
    EXPECT_GT(prices[0] + prices[1] + prices[2], game->maximum_gold) << "no three";
}

// A world with chapter two's counts: 12 coins, 33 enemies, 2 hidden chests.
void chapter_two_counts(Forest& game) {
    for (int i = 0; i < 12; ++i) game.coins.push_back({{float(100 + i * 50), 430}});
    for (int i = 0; i < 33; ++i) game.enemies.push_back({});
    game.chests = {{{500, 400}, false, true}, {{900, 400}, false, true}};
}

TEST(Economy, ChapterTwoPricesFromItsGold) {
    HeadlessGame game(testing::GameOptions{.layout = chapter_two_counts});
    game->_select_chapter(2);
    game->_start(false);
    EXPECT_EQ(game->enemy_reward, 25);
    // The 33 enemies at 25 give 825 of this, leaving 410 for coins, chests and the secret.
    EXPECT_EQ(game->maximum_gold, 1235);
    EXPECT_EQ(game->potion_budget, 887);
    const std::map<std::string, int> expected = {{"flame", 204}, {"cloak", 141}, {"boots", 159},
                                                 {"range", 195}, {"rapid", 188}, {"double_jump", 280}};
    EXPECT_EQ(game->potion_prices, expected);
    int five = 0, dearest = 0;
    for (const auto& [item, price] : expected) {
        // The double jump lies outside the budget and is only compared: it must cost more than
        // each of the others.
        if (item == "double_jump") continue;
        five += price;
        dearest = std::max(dearest, price);
        EXPECT_GT(expected.at("double_jump"), price) << item;
    }
    EXPECT_EQ(five, 887) << "the five potions cost exactly the budget";
    // Without the secret's 250 the chapter yields 985. All six cost 1167, which is too much, but
    // leaving out the flame at 204 brings it to 963.
    const int without_cache = game->maximum_gold - 250;
    EXPECT_GT(five + 280, without_cache) << "all six cost more than the chapter yields without its secret";
    EXPECT_LE(five + 280 - dearest, without_cache) << "leaving out the dearest fits";
}

// Puts the hero at the last checkpoint with the crossing behind him, so the boss fight is on, and
// clears the enemies so that only the boss can hurt him or leave loot.
struct Arena : Playing {
    Arena() {
        game().crossing_done = true;
        game().checkpoint = 8610;
        game().p = {8610, 426};
        game().enemies.clear();
    }
};

TEST(Boss, OneBoltAtOneHitPointWinsAndPlayResumes) {
    Arena game;
    game->boss_hp = 1;
    // A long timer keeps the boss from attacking during the step that decides the fight.
    game->boss_timer = 10;
    game->projectiles.push_back({{game->boss_x + 30, 400}, {580, 0}, 1});
    game.step();
    EXPECT_TRUE(game->boss_defeated);
    EXPECT_EQ(game->mode, Mode::victory);
    EXPECT_TRUE(game->hostile.empty());
    ASSERT_EQ(game->loot.size(), 1u);
    EXPECT_EQ(game->loot[0].value, 120);
    // The boss uses the index just past the last enemy, so its drop never shares a source with an
    // enemy's; here the list is empty and the index is 0.
    EXPECT_EQ(game->loot[0].source, int(game->enemies.size()));
    EXPECT_EQ(game->gold, 0);
    game.step_seconds(2.3f);
    EXPECT_EQ(game->mode, Mode::playing);
    EXPECT_EQ(game->message, "Bekçi yenildi! Altın kesesini topla, sonra KISMET'e ilerle.");
}

TEST(Boss, KeepsItsAttackReadyWhileTheHeroIsOutOfRange) {
    Arena game;
    game->p = {7600, 426};
    game->boss_timer = 0.5f;
    game.step_seconds(1.0f);
    // The timer runs on below zero without firing, so the attack is held back, not lost.
    EXPECT_LT(game->boss_timer, 0);
    EXPECT_TRUE(game->hostile.empty());
    game->p = {8610, 426};
    game.step();
    EXPECT_EQ(game->hostile.size(), 1u) << "attacks as soon as he comes within range";
    // Firing sets the timer anew instead of adding to the negative value, so the waiting does not
    // bring a burst of shots.
    EXPECT_FLOAT_EQ(game->boss_timer, 1.6f);
}

TEST(Boss, ADeathRestartsTheFight) {
    Arena game;
    game->boss_hp = 5;
    game->boss_x = 8700;
    game->_respawn();
    // The boss gets its full health and starting place back, while the hero returns to the
    // checkpoint 180 away from it.
    EXPECT_EQ(game->boss_hp, 24);
    EXPECT_FLOAT_EQ(game->boss_x, 8790);
    EXPECT_FLOAT_EQ(game->p.x, 8610);
}

}  // namespace
}  // namespace batu
