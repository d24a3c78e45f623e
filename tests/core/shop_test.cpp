// The KISMET shop: the door, buying, trying the powers, finishing, and the
// super-magic burst.
#include <gtest/gtest.h>

#include <bitset>

#include "support/headless_game.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;

// The order matters: the shop's number keys follow it, so digit4 buys the range and digit5 the
// rapid fire, and the mask test uses the same positions as bits.
const char* const FIVE[] = {"flame", "cloak", "boots", "range", "rapid"};

// A started chapter-one run without enemies, so nothing can hurt the hero or drop gold while a
// test counts.
struct Shop : HeadlessGame {
    explicit Shop(testing::GameOptions options = {}) : HeadlessGame(std::move(options)) {
        game()._start(false);
        game().enemies.clear();
    }
    // Meets every condition of the chapter-one door at once. A test then spoils one of them, so a
    // door that stays shut has a single cause. Call it again after a step, since the hero may have
    // moved.
    void at_the_door() {
        game().boss_defeated = true;
        game().crossing_done = true;
        game().checkpoint = 8610;
        game().p = {game().SHOP_DOOR_X - 14 - 14, 426};
        game().grounded = true;
    }
    int owned() {
        int count = 0;
        for (const char* item : FIVE) count += game()._owns(item) ? 1 : 0;
        return count;
    }
};

TEST(Shop, AllFivePotionsWithBudgetAndAHundredLeaveAHundred) {
    Shop shop;
    // Gold is set directly, which leaves total_gold alone. The total noted next is therefore
    // unaffected by this gift and must stay the same through all the purchases.
    shop->gold = shop->potion_budget + 100;
    const int total = shop->total_gold;
    for (const char* item : FIVE) shop->_buy(item);
    EXPECT_EQ(shop->gold, 100);
    EXPECT_EQ(shop.owned(), 5);
    EXPECT_EQ(shop->damage, 2);
    EXPECT_EQ(shop->total_gold, total) << "buying never lowers the gold collected";
    shop->_buy("range");
    EXPECT_EQ(shop->gold, 100);
    EXPECT_EQ(shop->message, "Bu özellik zaten sende.");
    shop->_buy("double_jump");
    EXPECT_FALSE(shop->double_jump) << "chapter one does not sell it";
}

TEST(Shop, NotEnoughGoldRefuses) {
    Shop shop;
    shop->gold = 100;
    shop->_buy("cloak");
    EXPECT_FALSE(shop->shield);
    EXPECT_EQ(shop->gold, 100);
    EXPECT_EQ(shop->message, "Bu eşya için yeterli altın yok.");
}

TEST(Shop, WithAllTheChapterGoldAnyTwoAndNeverThree) {
    Shop shop;
    // Runs through all 32 choices of the five items, one bit each. Mask 22 has bits 1, 2 and 4:
    // cloak, boots and rapid. Three are requested, and the third is refused for lack of gold.
    for (unsigned mask = 0; mask < 32; ++mask) {
        // Takes away the powers of the previous mask, or owned() would count them too and repeat
        // purchases would be refused.
        shop->_apply_powers(PowerSnapshot{});
        shop->gold = shop->maximum_gold;
        const int requested = int(std::bitset<5>(mask).count());
        for (int i = 0; i < 5; ++i)
            if (mask & (1u << i)) shop->_buy(FIVE[i]);
        // This holds for every choice only while the two dearest items fit into maximum_gold and
        // the three cheapest don't. A change to a price or to the chapter's gold can break it.
        EXPECT_EQ(shop.owned(), std::min(requested, 2)) << "mask " << mask;
        EXPECT_GE(shop->gold, 0);
    }
}

// A run of the given chapter on a flat ground, with no enemies about.
struct ShopIn : Shop {
    explicit ShopIn(int chapter) : Shop(testing::GameOptions{.layout = testing::flat_ground}) {
        // The base has already started a chapter-one run. Selecting the chapter needs a second
        // start to build the right world, and the enemies are cleared again after it.
        game()._select_chapter(chapter);
        game()._start(false);
        game().enemies.clear();
    }
};

TEST(Shop, ChapterTwoSellsTheDoubleJump) {
    ShopIn shop(2);
    EXPECT_EQ(shop->potion_prices.at("double_jump"), 280);
    shop->gold = 1235;
    shop->_buy("double_jump");
    EXPECT_TRUE(shop->double_jump);
    // 1235 - 280 = 955.
    EXPECT_EQ(shop->gold, 955);
    shop->_buy("double_jump");
    EXPECT_EQ(shop->gold, 955);
    EXPECT_EQ(shop->message, "Bu özellik zaten sende.");
}

TEST(Shop, ChapterThreeSellsAllSixForItsWholeBudget) {
    ShopIn shop(3);
    EXPECT_EQ(shop->potion_budget, 1630);
    // Exactly the budget: one coin less would leave the last item unsold, and one more would stay
    // in the purse.
    shop->gold = 1630;
    for (const char* item : FIVE) shop->_buy(item);
    shop->_buy("double_jump");
    EXPECT_EQ(shop->gold, 0);
    EXPECT_EQ(shop->damage, 2);
    EXPECT_TRUE(shop->double_jump);
    EXPECT_TRUE(shop->rapid_fire);
}

TEST(Shop, PurchasesSurviveASaveAResumeAndADeath) {
    struct Case {
        int chapter;
        std::vector<const char*> items;
    };
    for (const Case& c : {Case{1, {"range", "rapid"}}, Case{2, {"double_jump"}}}) {
        SCOPED_TRACE(c.chapter);
        ShopIn shop(c.chapter);
        shop->gold = 5000;
        for (const char* item : c.items) shop->_buy(item);
        // The test never calls _save itself. The record is read back from disk, so the purchases
        // must have been stored by the time the buying is done.
        shop->_select_chapter(c.chapter);
        shop->_read_save();
        shop->_start(true);
        for (const char* item : c.items) EXPECT_TRUE(shop->_owns(item)) << item << " after resuming";
        shop->_respawn();
        for (const char* item : c.items) EXPECT_TRUE(shop->_owns(item)) << item << " after a death";
    }
}

TEST(Shop, TheDoorFinishesTheChapterAndStopsTheTimer) {
    Shop shop;
    shop->timer_started = true;
    shop.at_the_door();
    // Moved after at_the_door, so only the position is wrong and the closed door can't be put down
    // to anything else.
    shop->p.x = 8955;
    shop.step();
    EXPECT_EQ(shop->mode, Mode::playing) << "far from the door";
    shop.at_the_door();
    shop.step();
    EXPECT_EQ(shop->mode, Mode::shop);
    EXPECT_TRUE(shop->chapter_finished);
    EXPECT_EQ(shop->message, "Ormanın bekçisi sakinleşti. Yol açıldı!");
    const float elapsed = shop->elapsed;
    // Back in play with the chapter finished: two seconds of steps would show up in elapsed if the
    // timer still ran.
    shop->mode = Mode::playing;
    shop.step_seconds(2);
    EXPECT_FLOAT_EQ(shop->elapsed, elapsed) << "the run timer stands once the chapter is finished";
}

TEST(Shop, TheDoorIsShutUntilTheBossFalls) {
    Shop shop;
    shop.at_the_door();
    shop->boss_defeated = false;
    shop.step();
    EXPECT_EQ(shop->mode, Mode::playing);
    // Restores boss_defeated as well, so the next check depends only on the hero being off the
    // ground.
    shop.at_the_door();
    shop->p.y = 360;
    shop->grounded = false;
    shop.step();
    EXPECT_EQ(shop->mode, Mode::playing) << "not in the air";
}

TEST(Shop, ChapterTwoDoorNeedsTheKeyAndTheOpenGate) {
    ShopIn shop(2);
    shop.at_the_door();
    shop.step();
    EXPECT_EQ(shop->mode, Mode::playing);
    EXPECT_FALSE(shop->chapter_finished);
    // Key and gate are both given here, on top of the conditions that were enough in chapter one.
    shop->castle_key_owned = true;
    shop->exit_gate_open = true;
    shop.at_the_door();
    shop.step();
    EXPECT_EQ(shop->mode, Mode::shop);
    EXPECT_EQ(shop->message, "Taş geçidin yolu açıldı!");
}

TEST(Shop, TryingThePowersPutsTheHeroBackWithThemWorking) {
    Shop shop;
    shop.at_the_door();
    shop.step();
    ASSERT_EQ(shop->mode, Mode::shop);
    shop->gold = 5000;
    shop.tap_key(Key::digit4);  // range
    shop.tap_key(Key::digit5);  // rapid fire
    EXPECT_TRUE(shop->long_range);
    EXPECT_TRUE(shop->rapid_fire);
    shop.tap_key(Key::r);
    EXPECT_EQ(shop->mode, Mode::playing);
    // 8610 is the checkpoint set by at_the_door, so trying the powers puts the hero back at the
    // lamp, away from the door.
    EXPECT_FLOAT_EQ(shop->p.x, 8610);
    shop->invincible = 0;
    shop.press(Key::space);
    shop.step();
    shop.release(Key::space);
    // Rapid fire shows in the wait before the next shot.
    EXPECT_LT(shop->shot_timer, 0.18f);
    ASSERT_EQ(shop->projectiles.size(), 1u);
    // Life times the speed of 580 gives the distance still to fly. The long range is 420, and the
    // step that fired the bolt has used up 580 / 60, about 9.7, which leaves about 410.3.
    EXPECT_NEAR(shop->projectiles[0].life * 580, 420 - 580 / 60.0f, 0.5f);
    shop.tap_key(Key::enter);
    EXPECT_EQ(shop->mode, Mode::playing) << "Enter finishes only in the shop";
}

TEST(Shop, FinishingEndsInTheCompletionScreen) {
    Shop shop;
    shop.at_the_door();
    shop.step();
    shop.tap_key(Key::enter);
    EXPECT_EQ(shop->mode, Mode::complete);
}

TEST(SuperMagic, ThreeRingsOfTwelveThenNothingMore) {
    Shop shop(testing::GameOptions{.layout = [](Forest&) {}});  // open sky: no bolt ends on a wall
    shop->super_magic = true;
    shop->checkpoint = 4600;  // no lamp to light here
    shop->p = {3000, 200};
    // Left, right and the fire key held together set off the burst. They stay pressed to the end
    // of the test, which the last check relies on.
    shop.press(Key::left);
    shop.press(Key::right);
    shop.press(Key::space);
    shop.step();
    EXPECT_FALSE(shop->super_magic) << "used up";
    EXPECT_EQ(shop->projectiles.size(), 12u) << "the first ring leaves at once";
    EXPECT_EQ(shop->message, "Süper Büyü! Kullanım hakkın harcandı.");
    // Time enough for the other two rings to leave while the first is still flying, so all 3 x 12
    // = 36 bolts are counted together.
    shop.step_seconds(0.28f);
    int super_bolts = 0;
    for (const Bolt& bolt : shop->projectiles) super_bolts += bolt.super_spell ? 1 : 0;
    EXPECT_EQ(super_bolts, 36);
    EXPECT_EQ(shop->super_magic_waves, 0);
    // Two more seconds let all the bolts run out, so any super bolt found now would come from a
    // second burst.
    shop.step_seconds(1.0f);
    shop.step_seconds(1.0f);
    int later = 0;
    for (const Bolt& bolt : shop->projectiles) later += bolt.super_spell ? 1 : 0;
    EXPECT_EQ(later, 0) << "holding the trigger longer fires no second burst";
}

TEST(FlashBoots, SprintAtAThousand) {
    Shop shop;
    shop->flash_boots = true;
    shop->p = {3000, 426};
    shop.press(Key::right);
    shop.press(Key::left_shift);
    // Three steps are enough to reach full speed, and the exact match shows that it doesn't
    // overshoot.
    shop.step(3);
    EXPECT_FLOAT_EQ(shop->velocity.x, 1000);
}

}  // namespace
}  // namespace batu
