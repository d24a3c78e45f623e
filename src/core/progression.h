// The journey across chapters: which powers each owner finished each chapter
// with (the purchases file, and the finished saves), so the next chapter can
// take them over.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/records.h"
#include "platform/files.h"

namespace batu {

class Progression {
public:
    explicit Progression(const platform::Files& files) : files_(files) {}

    // The file's JSON object; missing or not an object: an empty object.
    nlohmann::json read_json(const std::string& name) const;
    // The larger damage, every flag either holds, but a super magic b has spent stays spent.
    static nlohmann::json merge(const nlohmann::json& a, const nlohmann::json& b);
    // The powers the owner finished the chapter with; nothing when none is known.
    std::optional<PowerSnapshot> completed_loadout(int chapter, int owner) const;
    void remember(int chapter, int owner, const PowerSnapshot& powers) const;

    static nlohmann::json to_record(const PowerSnapshot& powers);
    static PowerSnapshot from_record(const nlohmann::json& record);

private:
    static std::string purchases_file(int owner) { return "purchases-" + std::to_string(owner) + ".json"; }

    const platform::Files& files_;
};

}  // namespace batu
