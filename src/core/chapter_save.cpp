/*
 * Turns a run's save record into JSON and back. Writing fills in a value for unset members, apart
 * from the mill puzzles and the two cloud members, which are then left out. Reading goes through
 * small helpers that check a member's type and fall back to a default, so one bad member does not
 * cost the rest of the save. Some state therefore changes over a round trip: an unset key flag
 * comes back as false, and loot comes back at rest. A member added to the record needs a line in
 * both directions.
 */
#include "core/chapter_save.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace batu {

namespace {

using nlohmann::json;

// Missing, non-numeric and non-finite members all give nullopt, which lets callers tell "no usable
// number" from a real 0. JSON booleans do not count as numbers.
std::optional<double> number(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

int whole(const json& o, const char* key, int fallback) {
    auto value = number(o, key);
    // The clamp must come before the cast, because converting a double outside int's range is
    // undefined. The limits fit a 32-bit int: 3e9 reads as 2000000000, and -2.7 is cut towards
    // zero to -2.
    return value ? int(std::clamp(std::trunc(*value), -2e9, 2e9)) : fallback;
}

float real(const json& o, const char* key, float fallback) {
    auto value = number(o, key);
    return value ? float(*value) : fallback;
}

// Keeps an absent flag apart from a false one, for members whose default is worked out later. Only
// a JSON boolean counts, so a 1 or "true" reads as absent.
std::optional<bool> maybe_flag(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

bool flag(const json& o, const char* key, bool fallback = false) { return maybe_flag(o, key).value_or(fallback); }

// A missing member and one that is not an array both read as an empty list. Order and duplicates
// are kept as they stand in the file.
std::vector<int> indices(const json& o, const char* key) {
    std::vector<int> out;
    auto it = o.find(key);
    if (it == o.end() || !it->is_array()) return out;
    for (const json& item : *it)
        if (item.is_number()) out.push_back(int(item.get<double>()));
    return out;
}

HiddenCacheRecord cache_from(const json& o) {
    // Starts out with the record's own defaults, which are returned whole when there is no
    // hidden_cache object.
    HiddenCacheRecord r;
    auto it = o.find("hidden_cache");
    if (it == o.end() || !it->is_object()) return r;
    const json& c = *it;
    r.platform_hits = whole(c, "platform_hits", 0);
    r.reward_hits = whole(c, "reward_hits", 0);
    r.revealed = flag(c, "revealed");
    r.reward_revealed = flag(c, "reward_revealed");
    r.collected = flag(c, "collected");
    r.hint_seen = flag(c, "hint_seen");
    r.hint_style = whole(c, "hint_style", 0);
    r.stood = flag(c, "stood");
    return r;
}

nlohmann::ordered_json cache_to(const HiddenCacheRecord& r) {
    nlohmann::ordered_json c;
    c["platform_hits"] = r.platform_hits;
    c["reward_hits"] = r.reward_hits;
    c["revealed"] = r.revealed;
    c["reward_revealed"] = r.reward_revealed;
    c["collected"] = r.collected;
    c["hint_seen"] = r.hint_seen;
    c["hint_style"] = r.hint_style;
    c["stood"] = r.stood;
    return c;
}

// Two flags from a list; missing or short lists read as false.
std::array<bool, 2> two_flags(const json& o, const char* key) {
    std::array<bool, 2> out{};
    auto it = o.find(key);
    if (it == o.end() || !it->is_array()) return out;
    // Both bounds are needed: entries past the second are ignored, and a list of one leaves the
    // second flag false. An entry that is not a boolean is false too, since the type is tested
    // before the get.
    for (size_t i = 0; i < out.size() && i < it->size(); ++i) out[i] = (*it)[i].is_boolean() && (*it)[i].get<bool>();
    return out;
}

// Returns nullopt, not an empty record, when the object is absent, so a save without puzzles is
// written back without the key.
std::optional<MillPuzzlesRecord> puzzles_from(const json& o) {
    auto it = o.find("mill_puzzles");
    if (it == o.end() || !it->is_object()) return std::nullopt;
    return MillPuzzlesRecord{two_flags(*it, "solved"), two_flags(*it, "claimed"), indices(*it, "sequence")};
}

nlohmann::ordered_json puzzles_to(const MillPuzzlesRecord& r) {
    nlohmann::ordered_json p;
    p["solved"] = r.solved;
    p["claimed"] = r.claimed;
    p["sequence"] = r.sequence;
    return p;
}

}  // namespace

const char* chapter_base_name(int chapter) {
    static const char* const NAMES[] = {"forest", "ruins", "mill", "castle", "final"};
    // Out-of-range chapters take the nearest name: 0 gives "forest" and 9 gives "final".
    return NAMES[std::clamp(chapter, 1, 5) - 1];
}

nlohmann::ordered_json ChapterSave::to_json() const {
    // An ordered_json keeps its keys in the order they are first assigned, so moving one of the
    // lines below changes the key order of the file.
    nlohmann::ordered_json o;
    o["gold"] = gold;
    o["damage"] = damage;
    o["shield"] = shield;
    o["boots"] = boots;
    o["checkpoint"] = checkpoint;
    o["secrets"] = secrets;
    o["deaths"] = deaths;
    o["elapsed"] = elapsed;
    o["coins"] = coins;
    o["chests"] = chests;
    o["enemies"] = enemies;
    o["boss_defeated"] = boss_defeated;
    o["complete"] = complete;
    o["hidden_cache"] = cache_to(hidden_cache);
    if (mill_puzzles) o["mill_puzzles"] = puzzles_to(*mill_puzzles);
    // Unset and false are written alike, so once a save is written the difference is gone and the
    // next read finds a plain false.
    o["castle_key_owned"] = castle_key_owned.value_or(false);
    o["castle_key_spawned"] = castle_key_spawned;
    o["key_x"] = key_x.value_or(0.0f);
    o["key_y"] = key_y.value_or(0.0f);
    o["exit_gate_open"] = exit_gate_open.value_or(false);
    o["chapter"] = chapter;
    // Built as an explicit object because a default JSON value is null; with no powers this writes
    // {}. The set of names becomes keys that all hold true.
    nlohmann::ordered_json inherited = nlohmann::ordered_json::object();
    for (const std::string& power : inherited_powers) inherited[power] = true;
    o["inherited_powers"] = inherited;
    o["double_jump"] = double_jump;
    o["super_magic"] = super_magic;
    o["flash_boots"] = flash_boots;
    o["long_range"] = long_range;
    o["rapid_fire"] = rapid_fire;
    // A total that was never set starts from the gold in hand, and the kill count from the list of
    // defeated enemies: three indices give 3.
    o["total_gold"] = total_gold.value_or(gold);
    o["enemy_kills"] = enemy_kills.value_or(int(enemies.size()));
    o["lost_hearts"] = lost_hearts;
    o["timer_started"] = timer_started.value_or(elapsed > 0);
    o["chapter_finished"] = chapter_finished;
    o["run_user"] = run_user;
    o["run_id"] = run_id;
    o["crossing_done"] = crossing_done;
    o["collected_loot"] = collected_loot;
    // An explicit array, so that no loot writes [] and not null.
    nlohmann::ordered_json drops = nlohmann::ordered_json::array();
    for (const SavedLoot& d : loot) {
        nlohmann::ordered_json drop;
        drop["x"] = d.x;
        drop["y"] = d.y;
        drop["vx"] = d.vx;
        drop["vy"] = d.vy;
        drop["rest"] = d.rest;
        drop["kind"] = d.kind;
        drop["value"] = d.value;
        drop["source"] = d.source;
        drops.push_back(drop);
    }
    o["loot"] = drops;
    // These two keys appear only when set, which keeps a save that never had them free of them.
    if (cloud_revision) o["cloud_revision"] = *cloud_revision;
    if (cloud_pending) o["cloud_pending"] = *cloud_pending;
    return o;
}

ChapterSave ChapterSave::from_json(const json& o) {
    ChapterSave s;
    s.gold = whole(o, "gold", 0);
    s.damage = whole(o, "damage", 1);
    s.shield = flag(o, "shield");
    s.boots = flag(o, "boots");
    // The fallback repeats the field's default, and 130 is also the first marker of each chapter
    // in the chapter table, the start of the run.
    s.checkpoint = real(o, "checkpoint", 130);
    s.secrets = whole(o, "secrets", 0);
    s.deaths = whole(o, "deaths", 0);
    s.elapsed = real(o, "elapsed", 0);
    s.coins = indices(o, "coins");
    s.chests = indices(o, "chests");
    s.enemies = indices(o, "enemies");
    s.boss_defeated = flag(o, "boss_defeated");
    s.complete = flag(o, "complete");
    s.hidden_cache = cache_from(o);
    s.mill_puzzles = puzzles_from(o);
    s.castle_key_owned = maybe_flag(o, "castle_key_owned");
    s.castle_key_spawned = flag(o, "castle_key_spawned");
    if (auto x = number(o, "key_x")) s.key_x = float(*x);
    if (auto y = number(o, "key_y")) s.key_y = float(*y);
    s.exit_gate_open = maybe_flag(o, "exit_gate_open");
    s.chapter = whole(o, "chapter", 1);
    if (auto it = o.find("inherited_powers"); it != o.end() && it->is_object()) {
        // Only keys that hold true join the set; a power stored as false is the same as one not
        // listed.
        for (const auto& [power, value] : it->items())
            if (value.is_boolean() && value.get<bool>()) s.inherited_powers.insert(power);
    }
    s.double_jump = flag(o, "double_jump");
    s.super_magic = flag(o, "super_magic");
    s.flash_boots = flag(o, "flash_boots");
    s.long_range = flag(o, "long_range");
    s.rapid_fire = flag(o, "rapid_fire");
    // The presence test keeps the member unset when there is no usable number, so that to_json can
    // still derive it. A plain whole() would turn a missing total into a real 0.
    if (number(o, "total_gold")) s.total_gold = whole(o, "total_gold", 0);
    if (number(o, "enemy_kills")) s.enemy_kills = whole(o, "enemy_kills", 0);
    s.lost_hearts = whole(o, "lost_hearts", 0);
    s.timer_started = maybe_flag(o, "timer_started");
    s.chapter_finished = flag(o, "chapter_finished");
    s.run_user = whole(o, "run_user", 0);
    if (auto it = o.find("run_id"); it != o.end() && it->is_string()) s.run_id = it->get<std::string>();
    s.crossing_done = flag(o, "crossing_done");
    s.collected_loot = indices(o, "collected_loot");
    if (auto it = o.find("loot"); it != o.end() && it->is_array()) {
        for (const json& d : *it) {
            if (!d.is_object()) continue;
            // The stored speeds and rest flag are not read: a drop that was saved in mid-air loads
            // lying still at its saved position.
            s.loot.push_back({real(d, "x", 0), real(d, "y", 0), 0, 0, true, whole(d, "kind", 0), whole(d, "value", 0),
                              whole(d, "source", 0)});
        }
    }
    if (number(o, "cloud_revision")) s.cloud_revision = whole(o, "cloud_revision", 0);
    s.cloud_pending = maybe_flag(o, "cloud_pending");
    return s;
}

}  // namespace batu
