/*
 * Works out which powers an owner carries out of a chapter by combining the purchases file with
 * finished saves. Both sources are untyped JSON, so they pass through merge, which brings them to
 * one full record, and from_record turns the result into a snapshot. remember goes the other way,
 * folding a snapshot into the purchases file. Nothing is cached: each call reads the files again.
 */
#include "core/progression.h"

#include <algorithm>
#include <cmath>

#include "core/chapter_save.h"
#include "core/json_file.h"

namespace batu {

using nlohmann::json;

namespace {
int damage_of(const json& record) {
    auto it = record.find("damage");
    if (it == record.end() || !it->is_number()) return 1;
    // The fraction is dropped before the clamp, so 1.9 counts as 1, while 0 becomes 1 and 7
    // becomes 2.
    return std::clamp(int(std::trunc(it->get<double>())), 1, 2);
}

bool is_true(const json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}
}  // namespace

json Progression::read_json(const std::string& name) const {
    return read_json_object(files_, name).value_or(json::object());
}

json Progression::merge(const json& a, const json& b) {
    static const json NOTHING = json::object();
    // Anything but an object counts as an empty record, meaning damage 1 and no powers.
    const json& first = a.is_object() ? a : NOTHING;
    const json& second = b.is_object() ? b : NOTHING;
    json merged = json::object();
    merged["damage"] = std::max(damage_of(first), damage_of(second));
    for (const PowerFlag& flag : POWER_FLAGS)
        merged[flag.name] = is_true(first, flag.name) || is_true(second, flag.name);
    // Overwrites what the loop above stored for this flag, so it must come after it. If a has the
    // spell and b says false, the result is false; if b lacks the member, a decides.
    merged["super_magic"] = second.contains("super_magic") ? is_true(second, "super_magic") : is_true(first, "super_magic");
    return merged;
}

std::optional<PowerSnapshot> Progression::completed_loadout(int chapter, int owner) const {
    json result = json::object();
    const json purchases = read_json(purchases_file(owner));
    // Purchases go in first because merge lets its second argument settle super_magic, so a
    // finished save can still mark the spell as spent.
    if (auto it = purchases.find(std::to_string(chapter)); it != purchases.end() && it->is_object() && !it->empty())
        result = merge(result, *it);
    const std::string base = chapter_base_name(chapter);
    const std::string files[] = {"player-" + std::to_string(owner) + "-" + base + "-save.json", base + "-save.json"};
    for (const std::string& name : files) {
        const json record = read_json(name);
        auto owner_of = record.find("run_user");
        const int run_user = owner_of != record.end() && owner_of->is_number() ? int(owner_of->get<double>()) : -1;
        // The second file name carries no owner, so the record itself must name him. A record
        // without a numeric run_user counts as -1.
        if (run_user != owner) continue;
        if (!is_true(record, "chapter_finished") && !is_true(record, "complete")) continue;
        result = merge(result, record);
    }
    // merge always writes damage and the flags, so an empty result means no source matched, not
    // that the owner had no powers.
    if (result.empty()) return std::nullopt;
    return from_record(result);
}

void Progression::remember(int chapter, int owner, const PowerSnapshot& powers) const {
    json purchases = read_json(purchases_file(owner));
    const std::string key = std::to_string(chapter);
    // A chapter not yet in the file starts as null, which merge treats as empty. Other chapters'
    // entries are kept, as the whole object is read and written back.
    purchases[key] = merge(purchases[key], to_record(powers));
    files_.write_text(purchases_file(owner), purchases.dump());
}

json Progression::to_record(const PowerSnapshot& p) {
    json record = {{"damage", p.damage}};
    for (const PowerFlag& flag : POWER_FLAGS) record[flag.name] = p.*flag.member;
    return record;
}

// cloak_charges is not part of these records, so it stays unset here.
PowerSnapshot Progression::from_record(const json& r) {
    PowerSnapshot p;
    p.damage = damage_of(r);
    for (const PowerFlag& flag : POWER_FLAGS) p.*flag.member = is_true(r, flag.name);
    return p;
}

}  // namespace batu
