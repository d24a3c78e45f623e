// The hidden cache of chapter one: three shots from the air reveal the
// platform, three from on top of it the treasure, which pays 250 once.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/headless_game.h"

namespace batu {
namespace {

using testing::HeadlessGame;

// Starts a game with its enemies cleared and drives the cache by hand: tests place the hero, pass
// bolts to strike, which returns whether a shot counted, and pass seconds to update. Both read the
// hero from the game, so position and grounded must be set before the call. Progress runs one way,
// from platform hits to standing on the platform, then reward hits, then collecting. The restore
// test enters through a saved record instead.
struct Cache : HeadlessGame {
    Cache() {
        game()._start(false);
        game().enemies.clear();
    }
    HiddenCache& cache() { return game().hidden_cache; }
    void in_the_air_at_the_spot() {
        game().p = {300, 380};
        game().grounded = false;
    }
    void standing_on_platform() {
        const Rect platform = cache().platform;
        // The hero's box is 44 high, so this puts his feet exactly on the platform's top edge.
        game().p = {platform.x + 100, platform.y - 44};
        game().grounded = true;
        // Zero seconds let the cache notice him standing there without moving any timer on.
        cache().update(0);
    }
    Bolt leftward(Vec2 at) { return {at, {-580, 0}, 0.3f}; }
};

TEST(HiddenCache, OnlyBoltsFlyingLeftFromTheRightPlaceCount) {
    Cache game;
    game.in_the_air_at_the_spot();
    EXPECT_FALSE(game.cache().strike({{80, 370}, {580, 0}, 0.3f})) << "flying right counts nothing";
    // He is still at the counting spot, so being grounded is the only thing that can refuse this
    // shot.
    game->grounded = true;
    EXPECT_FALSE(game.cache().strike(game.leftward({80, 370}))) << "not from the ground";
    game.in_the_air_at_the_spot();
    // Airborne again and moved from 300 to 400, so only the distance is wrong now.
    game->p.x = 400;
    EXPECT_FALSE(game.cache().strike(game.leftward({80, 370}))) << "not from too far right";
    EXPECT_EQ(game.cache().platform_hits, 0);
}

TEST(HiddenCache, ThreeHitsRevealASolidPlatformThenThreeMoreTheTreasure) {
    Cache game;
    game.in_the_air_at_the_spot();
    for (int hit = 1; hit <= 3; ++hit) {
        EXPECT_TRUE(game.cache().strike(game.leftward({80, 370})));
        EXPECT_EQ(game.cache().revealed, hit == 3);
    }
    const Rect platform = game.cache().platform;
    // The reveal has to add this very rectangle to the game's platforms, or nothing would hold the
    // hero up.
    EXPECT_NE(std::find(game->platforms.begin(), game->platforms.end(), platform), game->platforms.end());
    EXPECT_EQ(game->message, "Gizli platform belirdi!");
    EXPECT_LT(470 - platform.y, 116) << "reachable by a normal jump from the ground";

    const Vec2 reward_shot{platform.x - 20, platform.y - 30};
    // He still hangs at the first spot, so a well-aimed shot is refused until update has seen him
    // on the platform.
    EXPECT_FALSE(game.cache().strike(game.leftward(reward_shot))) << "the hero must first stand on it";
    game.standing_on_platform();
    ASSERT_TRUE(game.cache().stood_on_platform);
    EXPECT_TRUE(game.cache().strike(game.leftward(reward_shot)));
    EXPECT_TRUE(game.cache().strike(game.leftward(reward_shot)));
    EXPECT_FALSE(game.cache().reward_revealed);
    EXPECT_TRUE(game.cache().strike(game.leftward(reward_shot)));
    EXPECT_TRUE(game.cache().reward_revealed);
    EXPECT_EQ(game->message, "Gizli altın sandığı!");

    const Vec2 reward = game.cache().reward_at;
    // The hero is 28 wide, so an offset of 14 centres him on the treasure.
    game->p = reward - Vec2{14, 30};
    // Two updates of 0.51 straddle the one-second wait: 0.51 is too early, 1.02 is enough.
    game.cache().update(0.51f);
    EXPECT_FALSE(game.cache().collected) << "the treasure shows itself for a second first";
    game.cache().update(0.51f);
    EXPECT_TRUE(game.cache().collected);
    EXPECT_EQ(game->gold, 250);
    EXPECT_EQ(game->secrets, 1);
    game.cache().update(1);
    EXPECT_EQ(game->gold, 250) << "paid once";
}

TEST(HiddenCache, RestoreRepairsWhatARecordCannotHold) {
    Cache game;
    const auto platforms = game->platforms.size();
    // Nine hits are cut to three, and everything that depends on a revealed platform is dropped
    // because revealed is false.
    game.cache().restore({.platform_hits = 9, .reward_hits = 2, .revealed = false, .reward_revealed = true,
                          .collected = true, .hint_seen = true, .hint_style = 0, .stood = true});
    EXPECT_EQ(game.cache().platform_hits, 3);
    EXPECT_FALSE(game.cache().reward_revealed) << "no treasure without the platform";
    EXPECT_FALSE(game.cache().collected);
    EXPECT_FALSE(game.cache().hint_seen) << "an older record shows the clue again";
    EXPECT_FALSE(game.cache().stood_on_platform);
    EXPECT_EQ(game->platforms.size(), platforms);

    game.cache().restore({.platform_hits = 3, .revealed = true, .hint_seen = true, .hint_style = 2});
    EXPECT_TRUE(game.cache().hint_seen);
    EXPECT_EQ(game->platforms.size(), platforms + 1) << "a revealed platform is solid again";
    // Restoring over a world that already has the platform must not add a second copy.
    game.cache().restore({.platform_hits = 3, .revealed = true, .hint_style = 2});
    EXPECT_EQ(game->platforms.size(), platforms + 1) << "and added only once";
}

TEST(HiddenCache, TheClueShowsOnceWhenTheSpotComesOnScreen) {
    Cache game;
    game.step();
    EXPECT_TRUE(game.cache().hint_seen);
    // More than 2.9 seconds remain after one step, so the 3.1 seconds below run the clue out; the
    // step after that must not start it again.
    EXPECT_GT(game.cache().hint_time, 2.9f);
    game.step_seconds(3.1f);
    EXPECT_FLOAT_EQ(game.cache().hint_time, 0);
    game.step();
    EXPECT_FLOAT_EQ(game.cache().hint_time, 0);
}

}  // namespace
}  // namespace batu
