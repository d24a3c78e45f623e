/*
 * Works out which of chapters 1 to 5 an owner has finished by pooling three sources into one list
 * without repeats, and decides from such a list whether a chapter may be entered.
 * completed_chapters only reads; record_completion is the one writer, and what it puts in the
 * owner's list file is picked up by the next completed_chapters call.
 */
#include "online/chapter_unlocks.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/chapter_save.h"
#include "core/json_file.h"

namespace batu {

namespace {
std::string completion_file(int owner) { return "progress-" + std::to_string(owner) + ".json"; }

std::vector<int> completion_list(const platform::Files& files, int owner) {
    std::vector<int> list;
    auto text = files.read_text(completion_file(owner));
    // A missing, unparsable or non-array file counts as nothing finished; items that are not
    // integers are skipped.
    if (!text) return list;
    const auto value = parse_json(*text);
    if (!value || !value->is_array()) return list;
    for (const auto& item : *value)
        if (item.is_number_integer()) list.push_back(item.get<int>());
    return list;
}

bool finished_by(const nlohmann::json& record, int owner) {
    auto user = record.find("run_user");
    if (user == record.end() || !user->is_number() || int(user->get<double>()) != owner) return false;
    auto finished = record.find("chapter_finished");
    auto complete = record.find("complete");
    return (finished != record.end() && finished->is_boolean() && finished->get<bool>()) ||
           (complete != record.end() && complete->is_boolean() && complete->get<bool>());
}

void add(std::vector<int>& out, int chapter) {
    // Every source passes through here, so out-of-range numbers and repeats drop out: 3, 7, 3
    // leaves just 3.
    if (chapter >= 1 && chapter <= 5 && std::find(out.begin(), out.end(), chapter) == out.end()) out.push_back(chapter);
}
}  // namespace

std::vector<int> completed_chapters(const platform::Files& files, int owner, const std::vector<int>& account_chapters) {
    std::vector<int> out;
    for (int chapter : account_chapters) add(out, chapter);
    for (int chapter : completion_list(files, owner)) add(out, chapter);
    for (int chapter = 1; chapter <= 5; ++chapter) {
        const std::string base = chapter_base_name(chapter);
        // The guest file has no owner in its name, so finished_by must match its run_user before
        // it counts.
        for (const std::string& name : {"player-" + std::to_string(owner) + "-" + base + "-save.json", base + "-save.json"}) {
            auto record = read_json_object(files, name);
            if (record && finished_by(*record, owner)) add(out, chapter);
        }
    }
    return out;
}

bool can_enter_chapter(int chapter, const std::vector<int>& completed) {
    // Chapter 1 makes no pass and is open; chapter 3 with only {2} finished fails at earlier = 1.
    for (int earlier = 1; earlier < chapter; ++earlier)
        if (std::find(completed.begin(), completed.end(), earlier) == completed.end()) return false;
    return true;
}

void record_completion(const platform::Files& files, int chapter, int owner) {
    std::vector<int> list = completion_list(files, owner);
    if (std::find(list.begin(), list.end(), chapter) != list.end()) return;
    list.push_back(chapter);
    files.write_text(completion_file(owner), nlohmann::json(list).dump());
}

}  // namespace batu
