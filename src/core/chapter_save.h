// The save record of a chapter-one-to-three run, as a typed record, and its
// JSON form with exactly the keys and key order of the save files.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chapters/chapter_three.h"
#include "chapters/hidden_cache.h"

namespace batu {

// The chapters' base names, used in every file name.
const char* chapter_base_name(int chapter);

struct SavedLoot {
    float x = 0, y = 0, vx = 0, vy = 0;
    bool rest = true;
    int kind = 0;
    int value = 0;
    int source = 0;
};

struct ChapterSave {
    int gold = 0;
    int damage = 1;
    bool shield = false;
    bool boots = false;
    float checkpoint = 130;
    int secrets = 0;
    int deaths = 0;
    float elapsed = 0;
    std::vector<int> coins;    // indices of the coins taken
    std::vector<int> chests;   // indices of the chests opened
    std::vector<int> enemies;  // indices of the enemies defeated
    bool boss_defeated = false;
    bool complete = false;
    HiddenCacheRecord hidden_cache;
    std::optional<MillPuzzlesRecord> mill_puzzles;  // chapter three only
    std::optional<bool> castle_key_owned;
    bool castle_key_spawned = false;
    std::optional<float> key_x;
    std::optional<float> key_y;
    std::optional<bool> exit_gate_open;
    int chapter = 1;
    std::set<std::string> inherited_powers;
    bool double_jump = false;
    bool super_magic = false;
    bool flash_boots = false;
    bool long_range = false;
    bool rapid_fire = false;
    std::optional<int> total_gold;   // missing: the gold
    std::optional<int> enemy_kills;  // missing: the enemies defeated
    int lost_hearts = 0;
    std::optional<bool> timer_started;  // missing: whether any time has run
    bool chapter_finished = false;
    int run_user = 0;
    std::string run_id;
    bool crossing_done = false;
    std::vector<int> collected_loot;
    std::vector<SavedLoot> loot;
    // Added to account files by the cloud copy.
    std::optional<int> cloud_revision;
    std::optional<bool> cloud_pending;

    nlohmann::ordered_json to_json() const;
    // Any JSON object reads; members of the wrong type take their defaults.
    static ChapterSave from_json(const nlohmann::json& object);
};

}  // namespace batu
