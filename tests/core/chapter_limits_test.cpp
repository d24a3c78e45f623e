// The run limits the server checks finished runs against are those of the
// worlds the game builds: each chapter's gold and enemies, a floor on its
// time that no real run beats, and room in a save state for the fullest save.
#include <gtest/gtest.h>

#include "core/chapter_limits.h"
#include "core/chapter_numbers.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using testing::HeadlessGame;

// The hero's top speed, in flash boots.
constexpr double FASTEST_RUN = 1000;
// The largest run id the server hands out, with room for one twice as long.
const std::string LONGEST_RUN_ID(128, 'f');

struct Chapter : HeadlessGame {
    explicit Chapter(int number) {
        game()._select_chapter(number);
        game()._start(false);
    }
};

TEST(ChapterLimits, EveryChapterOfTheGameHasItsWorldsMaxima) {
    for (int number = FIRST_CHAPTER; number <= LAST_FOREST_CHAPTER; ++number) {
        SCOPED_TRACE(number);
        const auto limits = chapter_limits(number);
        ASSERT_TRUE(limits);
        Chapter world(number);
        EXPECT_EQ(limits->maximum_gold, world->maximum_gold);
        EXPECT_EQ(limits->enemies, int(world->enemies.size()));
        EXPECT_GT(limits->minimum_seconds, 0);
        const ChapterNumbers& numbers = chapter_numbers(number);
        EXPECT_LE(limits->minimum_seconds, (numbers.shop_door_x - numbers.markers.front()) / FASTEST_RUN)
            << "the floor must never refuse a real run";
    }
    EXPECT_FALSE(chapter_limits(0));
    EXPECT_FALSE(chapter_limits(LAST_FOREST_CHAPTER + 1)) << "a chapter without a world is not ranked yet";
}

TEST(ChapterLimits, TheBossIsTheOneKillBeyondTheEnemies) {
    Chapter world(1);
    world->enemy_kills = int(world->enemies.size());
    world->enemies.clear();
    world->crossing_done = true;
    world->checkpoint = 8610;
    world->p = {8610, 426};
    world->boss_hp = 1;
    world->boss_timer = 10;
    world->projectiles.push_back({{world->boss_x + 30, 400}, {580, 0}, 1});
    world.step();
    ASSERT_TRUE(world->boss_defeated);
    EXPECT_EQ(world->enemy_kills, chapter_limits(1)->most_kills());
}

// Every coin, chest and enemy taken, a drop of every enemy still lying
// about, and every optional member there.
nlohmann::ordered_json fullest_save(Chapter& world) {
    ChapterSave save = world->_save_record(false);
    const int enemies = int(world->enemies.size());
    for (int i = 0; i < int(world->coins.size()); ++i) save.coins.push_back(i);
    for (int i = 0; i < int(world->chests.size()); ++i) save.chests.push_back(i);
    for (int i = 0; i < enemies; ++i) {
        save.enemies.push_back(i);
        save.collected_loot.push_back(i);
        save.loot.push_back({-12345.678f, -12345.678f, -12345.678f, -12345.678f, false, 1, 99999, i});
    }
    save.castle_key_owned = true;
    save.key_x = -12345.678f;
    save.key_y = -12345.678f;
    save.exit_gate_open = true;
    save.inherited_powers = {"double_jump", "flash_boots", "long_range", "rapid_fire", "super_magic"};
    save.run_user = 2147483647;
    save.run_id = LONGEST_RUN_ID;
    save.cloud_revision = 2147483647;
    save.cloud_pending = true;
    return save.to_json();
}

TEST(ChapterLimits, TheFullestSaveFitsTheStateCapTwice) {
    for (int number = FIRST_CHAPTER; number <= LAST_FOREST_CHAPTER; ++number) {
        SCOPED_TRACE(number);
        Chapter world(number);
        const std::size_t bytes = fullest_save(world).dump().size();
        EXPECT_GT(bytes, 1000u) << "the save is the fullest";
        EXPECT_LE(2 * bytes, std::size_t(MAX_SAVE_STATE_BYTES)) << bytes << " bytes";
    }
}

}  // namespace
}  // namespace batu
