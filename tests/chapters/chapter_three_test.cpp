// The Ashen Mill: its world and prices, the seal and hourglass puzzles, the
// closing bridges, the launch wheels, the Ash Warden's slam and metal stars,
// and how hard its creatures are to bring down.
#include <gtest/gtest.h>

#include <cmath>

#include "chapters/ashen_mill.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;
namespace am = ashen_mill;

// A new game in chapter three, with helpers to pose the hero. Most tests place him, set a clock or
// a position directly, and then run real game steps to see what the mill does; a few call the
// chapter's own methods without stepping the whole game.
struct Mill : HeadlessGame {
    Mill() {
        game()._select_chapter(3);
        game()._start(false);
    }
    ChapterThree& mill() { return game().chapter_three; }
    // Removes the creatures and makes the hero invincible for far longer than a test lasts, so
    // long waits can't end in an injury.
    void quiet() {
        game().enemies.clear();
        game().invincible = 1e6f;
    }
    // Takes the hero's left edge and the height of the surface under his feet. The game stores his
    // top edge, so his height is subtracted: with a 44 px hero, feet at 470 give a y of 426.
    void stand_at(Vec2 feet_left) {
        game().p = {feet_left.x, feet_left.y - Forest::SIZE.y};
        game().velocity = {0, 0};
        game().grounded = true;
    }
    void shoot(Vec2 at) { game().projectiles.push_back({at - Vec2{5, 0}, {580, 0}, 0.5f}); }
    // Returns a copy, which doesn't follow the bridge. Ask again after stepping.
    Rect bridge(int index) const { return const_cast<Mill*>(this)->game().platforms[size_t(index)]; }
};

TEST(AshenMill, IsLaidOutAndPricedSoAllSixNeedTheSecrets) {
    Mill game;
    int spiders = 0, skulls = 0, ghosts = 0;
    for (const Enemy& enemy : game->enemies) {
        spiders += enemy.kind == EnemyKind::spider;
        skulls += enemy.kind == EnemyKind::skull;
        ghosts += enemy.kind == EnemyKind::ghost;
    }
    EXPECT_EQ(game->enemies.size(), 36u);
    EXPECT_EQ(spiders, 14);
    EXPECT_EQ(skulls, 14);
    EXPECT_EQ(ghosts, 8);
    EXPECT_EQ(game->coins.size(), 8u);
    ASSERT_EQ(game->chests.size(), 1u);
    EXPECT_TRUE(game->chests[0].hidden);
    EXPECT_EQ(game.mill().moving_index, 33);
    EXPECT_EQ(game.mill().second_moving_index, 34);
    EXPECT_EQ(game->maximum_gold, 1760);
    EXPECT_EQ(game->potion_budget, 1630);
    int all_six = 0;
    for (const auto& [item, price] : game->potion_prices) all_six += price;
    EXPECT_EQ(all_six, 1630);
    // Buying everything leaves 1760 - 1630 = 130 gold to spare, so these two checks hold only
    // while the cache reward and the puzzle gold are each above 130. Changing a price or a reward
    // shifts that margin.
    EXPECT_LT(game->maximum_gold - HiddenCache::REWARD, all_six) << "not without the great secret";
    EXPECT_LT(game->maximum_gold - ChapterThree::PUZZLE_GOLD, all_six) << "not without the puzzles";
}

TEST(AshenMill, TheSealsOpenOnlyInTheInscriptionsOrder) {
    Mill game;
    game.quiet();
    const auto seal = [](int i) { return Vec2{am::FIRST_SEAL_X + float(i) * am::SEAL_STEP + 19, am::SEAL_TOP + 24}; };
    // The result tells whether the bolt hit a seal, not whether the seal was the right one. A
    // wrong hit still uses up the bolt and empties the sequence.
    EXPECT_TRUE(game.mill().strike({seal(0), {580, 0}, 1})) << "the sun first: the bolt is spent";
    EXPECT_TRUE(game.mill().sequence.empty());
    EXPECT_EQ(game->message, "Sıra bozuldu. Yazıttaki simgeleri izle: AY > YILDIZ > GÜNEŞ.");
    EXPECT_FALSE(game.mill().strike({{2000, 300}, {580, 0}, 1})) << "a bolt that touches no seal flies on";
    // The inscription reads moon, star, sun, and seal 0 is the sun, so the right order runs
    // backwards through the indices.
    for (int i : {2, 1, 0}) EXPECT_TRUE(game.mill().strike({seal(i), {580, 0}, 1}));
    EXPECT_TRUE(game.mill().solved[0]);
    EXPECT_EQ(game->gold, 0) << "solving pays nothing until the chest is touched";
    EXPECT_EQ(game->message, "Mühürler açıldı! Ödül sandığını al.");
    game->checkpoint = 2700;  // its lamp already lit
    game.stand_at({3220, 470});
    game.step();
    EXPECT_EQ(game->gold, 170);
    EXPECT_EQ(game->message, "Bulmaca ödülü! +170 altın");
    game.step(30);
    EXPECT_EQ(game->gold, 170) << "paid once";
}

TEST(AshenMill, TheHourglassStartsOnThePlateRunsOutAndIsWonAtTheUpperSeal) {
    Mill game;
    game.quiet();
    game.stand_at({6040, 470});
    game.step_seconds(0.81f);
    // The limit is 12 seconds, but some sand may have run out by the end of the wait, so the check
    // only asks for more than 10.
    EXPECT_GT(game.mill().race_left, 10);
    EXPECT_EQ(game->message, "Kum saati başladı! Üstteki mühre ulaş: 12 saniye.");
    // He waits away from the plate, since standing on it could start the race again, and 13
    // seconds outlasts the 12 second limit.
    game.stand_at({5800, 470});
    game.step_seconds(13);
    EXPECT_EQ(game.mill().race_left, 0);
    EXPECT_FALSE(game.mill().solved[1]) << "the sand ran out";
    game.stand_at({6040, 470});
    game.step_seconds(0.81f);
    EXPECT_GT(game.mill().race_left, 10) << "stepping on again restarts it";
    // Put in the air at the seal, so the win is shown to need only his touch and not a landing.
    game->p = {6508, 246};
    game->grounded = false;
    game.step();
    EXPECT_TRUE(game.mill().solved[1]);
    EXPECT_EQ(game.mill().race_left, 0);
    // Solving the race and being paid are separate steps: the 210 gold comes only once he reaches
    // the reward.
    game.stand_at({6565, 290});
    game.step();
    EXPECT_EQ(game->gold, 210);
    game.step(30);
    EXPECT_EQ(game->gold, 210);
}

TEST(AshenMill, TheHourglassCanBeWonWithoutTheDoubleJump) {
    Mill game;
    game.quiet();
    game.stand_at({6040, 470});
    game.step_seconds(0.81f);
    ASSERT_GT(game.mill().race_left, 0);
    game.press(Key::right);
    bool first = false, second = false;
    // Allows 720 steps, the full 12 seconds at 60 steps a second, and stops as soon as the seal is
    // reached.
    for (int i = 0; i < 60 * 12 && !game.mill().solved[1]; ++i) {
        const float x = game->p.x;
        // The comma expression taps the key and then yields true, so each jump is made once. Both
        // wait for the hero to be grounded, which keeps the second tap from being a jump in
        // mid-air.
        if (!first && game->grounded && x >= 6120 && x < 6200) first = (game.tap_key(Key::up), true);
        if (first && !second && game->grounded && x >= 6310 && x < 6410) second = (game.tap_key(Key::up), true);
        game.step();
    }
    game.release(Key::right);
    EXPECT_TRUE(game.mill().solved[1]);
    EXPECT_FALSE(game->double_jump);
}

TEST(AshenMill, PuzzleRewardsStayClaimedAndOnlySolvedOnesCanBe) {
    Mill game;
    game.quiet();
    game.mill().solved = {true, true};
    game.mill().claimed = {true, true};
    // Matches both rewards together, 170 + 210, so the saved game is consistent with the claimed
    // puzzles.
    game->gold = 380;
    game->_save();
    game->_read_save();
    game->_start(true);
    EXPECT_EQ(game.mill().claimed, (std::array<bool, 2>{true, true}));
    game.quiet();
    game.stand_at({3220, 470});
    game.step();
    EXPECT_EQ(game->gold, 380) << "a claimed chest pays nothing again";

    // The first pair says nothing is solved while the second says both rewards were claimed.
    // Restoring must drop such claims.
    game.mill().restore({{false, false}, {true, true}, {}});
    EXPECT_EQ(game.mill().claimed, (std::array<bool, 2>{false, false})) << "no reward is taken for an unsolved puzzle";
}

TEST(AshenMill, TheBridgesCloseAndCarryTheirRiders) {
    Mill game;
    game.quiet();
    game.stand_at({am::FIRST_BRIDGE.x + 30, am::FIRST_BRIDGE.y});
    game.step_seconds(1);
    EXPECT_GT(game->p.x, am::FIRST_BRIDGE.x + 30 + 5) << "carried right";
    // He began 30 px from the bridge's left edge and must still be there, so he moves exactly as
    // far as the bridge does.
    EXPECT_NEAR(game->p.x - game.bridge(game.mill().moving_index).x, 30, 0.01f);

    Mill closing;
    closing.quiet();
    // Setting the clock alone moves no platform. Stopping one step short lets the update reach 2.5
    // seconds and place the bridges for that moment.
    closing.mill().clock = 2.5f - STEP_DT;
    closing.mill().update(STEP_DT);
    const Rect first = closing.bridge(closing.mill().moving_index);
    const Rect second = closing.bridge(closing.mill().second_moving_index);
    // Even when closed the bridges don't meet, so crossing still takes a jump.
    EXPECT_LT(first.right(), second.x);
    EXPECT_LT(second.y, first.y) << "the second bridge is higher";
    closing.stand_at({first.right() - 28, first.y});
    closing.press(Key::right);
    closing.tap_key(Key::up);
    // Being grounded isn't enough to end the loop, because he starts out grounded on the first
    // bridge. His top edge must also be more than 1 px above where it rests there, which is 44 px
    // over the bridge.
    for (int i = 0; i < 60 && !(closing->grounded && closing->p.y < first.y - 44 - 1); ++i) closing.step();
    closing.release(Key::right);
    // Read again because the bridge kept moving during the jump.
    const Rect landed = closing.bridge(closing.mill().second_moving_index);
    ASSERT_FLOAT_EQ(closing->p.y + Forest::SIZE.y, landed.y) << "on the second bridge";
    const float offset = closing->p.x - landed.x;
    closing.step_seconds(0.5f);
    EXPECT_NEAR(closing->p.x - closing.bridge(closing.mill().second_moving_index).x, offset, 0.01f);
}

TEST(AshenMill, LaunchWheelsThrowTheHeroHighAndFast) {
    for (float x : {1436.0f, 11016.0f}) {
        SCOPED_TRACE(x);
        Mill game;
        game.quiet();
        game.stand_at({x, am::WHEEL_SUPPORT_TOP});
        // He was placed by hand, so the grace period for jumping is filled in by hand too.
        game->coyote = 0.1f;
        game.press(Key::right);
        game.tap_key(Key::up);
        game.step();
        // With a step of 1/60 second, a launch of 750 slowed by 1500 for one step would leave
        // -725. The wheel must throw him faster than that.
        EXPECT_LT(game->velocity.y, -750 + 1500 * STEP_DT);
        EXPECT_GT(game.mill().launch_boost, 1);
        game.step();
        EXPECT_GT(game->velocity.x, 350);
        game.release(Key::right);
    }
}

TEST(AshenMill, WheelsStandClearOfLampsAndJetsOfThorns) {
    Mill game;
    for (float wheel : am::WHEELS)
        for (float marker : game->markers) EXPECT_GE(std::fabs(wheel - marker), 110) << wheel << " by " << marker;
    // The box runs from 375 down to 470, the ground line, and covers 56 px across, so no thorns
    // may lie anywhere in a jet's column.
    for (float jet : am::JET_XS)
        for (const Rect& thorns : game->hazards) EXPECT_FALSE(Rect({jet - 12, 375, 56, 95}).overlaps(thorns)) << jet;
    int supports = 0;
    for (const Rect& platform : game->platforms) supports += game.mill().is_wheel_support(platform);
    EXPECT_EQ(supports, 5);
}

TEST(AshenMill, TheSkullsEyesTurnRedInTheAlertSheet) {
    Mill game;
    const auto& atlas = game.mill().atlas();
    const auto& alert = game.mill().alert_atlas();
    ASSERT_TRUE(atlas && alert);
    bool found = false;
    // The box is given as fractions of the sheet, so it still finds the eyes if the sheet is
    // scaled.
    for (int y = int(atlas->height() * 0.201f); y < int(atlas->height() * 0.244f) && !found; ++y) {
        for (int x = int(atlas->width() * 0.178f); x < int(atlas->width() * 0.223f) && !found; ++x) {
            const Color before = atlas->pixel(x, y), after = alert->pixel(x, y);
            // Keeps only opaque amber pixels. Red 1.0 with green 0.6 passes; green 0.95 would be
            // too yellow. For the pixel that passes, the alert sheet must have green below 0.12
            // and red over three times its green. Only the first match is checked, as it ends both
            // loops.
            if (before.a < 0.5f || before.r < 0.6f || before.g < 0.3f || before.g > 0.9f * before.r) continue;
            found = true;
            EXPECT_GT(after.r, 3 * after.g);
            EXPECT_LT(after.g, before.g / 5);
        }
    }
    EXPECT_TRUE(found) << "an amber eye pixel lies in the skull's eye box";
}

TEST(AshenMill, TheWardensShotsAndSlamsAreSpinningMetalStars) {
    Mill game;
    game.quiet();
    game.stand_at({10340, 470});
    game->crossing_done = true;
    game->_spawn_hostile({10600, 420}, {-200, 0}, 2.0f);
    const HostileShot& star = game->hostile.back();
    EXPECT_EQ(star.kind, HostileShot::Kind::shuriken);
    game.step(6);
    EXPECT_GT(game->hostile.back().angle, 1);
    // The shot was fired level at 420, so any change in height comes from its looping flight.
    EXPECT_GT(std::fabs(game->hostile.back().p.y - 420), 1) << "it loops off its straight path";

    game->hostile.clear();
    game->boss_timer = 100;  // no aimed volley in the way
    // One step short of 3.4 seconds, so the very next step raises the warning.
    game.mill().slam_clock = 3.4f - STEP_DT;
    game.step();
    EXPECT_TRUE(game.mill().slam_warning);
    game.step_seconds(0.9f);
    ASSERT_EQ(game->hostile.size(), 2u);
    for (const HostileShot& shot : game->hostile) EXPECT_EQ(shot.kind, HostileShot::Kind::shuriken);
}

TEST(AshenMill, SkullsGhostsAndSpidersTakeTheirBolts) {
    struct Case {
        EnemyKind kind;
        int damage;
        int bolts;
    };
    for (const Case& c : {Case{EnemyKind::skull, 2, 4}, Case{EnemyKind::ghost, 2, 5}, Case{EnemyKind::spider, 1, 7}}) {
        Mill game;
        Enemy enemy;
        // There is no early exit, so this keeps the last creature of the kind. It is copied before
        // the list is replaced by that one creature.
        for (const Enemy& e : game->enemies)
            if (e.kind == c.kind) enemy = e;
        game->enemies = {enemy};
        game->damage = c.damage;
        game->invincible = 1e6f;
        game.stand_at({enemy.p.x - 300, 470});
        int bolts = 0;
        while (!game->enemies[0].dead && bolts < 20) {
            // Putting the creature back each time stops it from moving out of line, and replacing
            // the projectile list gives exactly one bolt per step. That makes the step count equal
            // the bolt count, and the limit of 20 ends the loop if it never dies.
            game->enemies[0].p = enemy.p;
            game->projectiles = {{game->enemies[0].p + Vec2{10, 10}, {580, 0}, 1}};
            game.step();
            ++bolts;
        }
        EXPECT_EQ(bolts, c.bolts) << int(c.kind);
    }
}

}  // namespace
}  // namespace batu
