// Every number that differs between chapters one to three, in one table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace batu {

inline constexpr int FIRST_CHAPTER = 1;
inline constexpr int LAST_FOREST_CHAPTER = 3;

// Chapters one and three sell at fixed prices rather than the ones worked out
// from their gold; an empty table means the worked-out prices stand.
struct FixedPrices {
    int budget = 0;
    std::map<std::string, int> prices;
};

struct ChapterNumbers {
    Color mint;               // accent of texts, bars and bursts
    float world_end;          // right end of the world
    float shop_door_x;        // x of the KISMET door
    int boss_max_hp;
    int boss_reward;          // gold in the boss's purse
    float boss_start;         // boss start x
    float arena_start;        // x at which the boss arena begins
    float arena_checkpoint;   // checkpoint set on entering the arena
    std::vector<float> markers;  // lamp posts: the first is the start, the last the arena checkpoint
    float intro_length;       // seconds of the story scene before play
    float boss_first_delay;   // boss_timer at the start of a run
    float boss_speed;         // patrol speed
    float boss_period;        // seconds between attacks
    int boss_shots;           // shots per attack: 1, or 3 in a fan
    int secret_chests;        // secrets the HUD counts towards
    FixedPrices fixed_prices;
};

// Chapter numbers outside 1..3 are clamped.
const ChapterNumbers& chapter_numbers(int chapter);

}  // namespace batu
