/*
 * Keeps finished runs in memory as an ordered list with one entry per run_id, and converts them to
 * and from the JSON file. The constructor loads the file; after that add and remove change only
 * the list, and the file follows when _store is called. finish_body builds the fields for the
 * request, and score_json reuses it for the file, adding the owner.
 */
#include "online/pending_scores.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/json_file.h"

namespace batu {

namespace {

constexpr const char* SCORES_MEMBER = "scores";

// A count as the file holds it: whole, not negative and inside an int; else none.
std::optional<int> count_member(const nlohmann::json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    // Checked before the conversion, since a double outside int's range has no defined int value.
    // 12.0 passes as 12; 12.5 and -1 give none.
    if (!std::isfinite(value) || value < 0 || value > INT_MAX || std::floor(value) != value) return std::nullopt;
    return int(value);
}

// One stored result, or nothing when any of it is missing or damaged: a
// half-read result sent under a real run id would rank a wrong score.
std::optional<PendingScore> score_from_json(const nlohmann::json& record) {
    if (!record.is_object()) return std::nullopt;
    PendingScore score;
    score.run_id = text_member(record, "run_id", "");
    const auto gold = count_member(record, "gold");
    const auto kills = count_member(record, "kills");
    const auto hits = count_member(record, "hits");
    const auto deaths = count_member(record, "deaths");
    const auto owner = count_member(record, "user_id");
    const double seconds = number_member(record, "seconds", -1);
    // Owner 0 means nobody, so such a result could not be returned by first_of. Missing seconds
    // arrive as -1 and fail the last test.
    if (score.run_id.empty() || !gold || !kills || !hits || !deaths || !owner || *owner == 0 ||
        !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    score.gold = *gold;
    score.kills = *kills;
    score.hits = *hits;
    score.deaths = *deaths;
    score.user_id = *owner;
    score.seconds = run_hundredths(seconds);
    return score;
}

nlohmann::ordered_json score_json(const PendingScore& score) {
    nlohmann::ordered_json record = finish_body(score);
    // Added here and not in finish_body, so the owner is in the file but not in the request body.
    record["user_id"] = score.user_id;
    return record;
}

}  // namespace


nlohmann::ordered_json finish_body(const PendingScore& score) {
    nlohmann::ordered_json body;
    body["run_id"] = score.run_id;
    body["gold"] = score.gold;
    body["kills"] = score.kills;
    body["hits"] = score.hits;
    body["deaths"] = score.deaths;
    body["seconds"] = score.seconds;
    return body;
}

// The reference is kept for _store, so files must outlive this object.
PendingScores::PendingScores(const platform::Files& files) : files_(files) { _read(); }

// The file holds {"scores": [...]}; a file of the older single result, one
// bare score object, is read as a list of that one.
void PendingScores::_read() {
    scores_.clear();
    const auto file = read_json_object(files_, FILE);
    if (!file) return;
    const auto list = file->find(SCORES_MEMBER);
    if (list == file->end()) {
        if (auto score = score_from_json(*file)) scores_.push_back(*score);
        return;
    }
    if (!list->is_array()) return;
    // Going through add folds repeated run ids: the later record wins but keeps the earlier one's
    // place.
    for (const auto& record : *list)
        if (auto score = score_from_json(record)) add(*score);
}

std::optional<PendingScore> PendingScores::first_of(int owner) const {
    if (owner <= 0) return std::nullopt;
    for (const PendingScore& score : scores_)
        if (score.user_id == owner) return score;
    return std::nullopt;
}

void PendingScores::add(const PendingScore& score) {
    const auto same_run = [&score](const PendingScore& kept) { return kept.run_id == score.run_id; };
    const auto kept = std::find_if(scores_.begin(), scores_.end(), same_run);
    // Replacing in place keeps the run's turn, as first_of takes the first match in list order.
    if (kept != scores_.end()) {
        *kept = score;
    } else {
        scores_.push_back(score);
    }
}

void PendingScores::remove(const std::string& run_id) {
    scores_.erase(std::remove_if(scores_.begin(), scores_.end(),
                                 [&run_id](const PendingScore& score) { return score.run_id == run_id; }),
                  scores_.end());
}

void PendingScores::_store() const {
    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    // With nothing waiting the file becomes {}. _read then finds no list, tries the object as a
    // single score, and rejects it for its empty run_id, so the list stays empty.
    if (!scores_.empty()) {
        file[SCORES_MEMBER] = nlohmann::ordered_json::array();
        for (const PendingScore& score : scores_) file[SCORES_MEMBER].push_back(score_json(score));
    }
    // The replace handler matters because dump throws by default on invalid UTF-8, so one bad
    // run_id would keep the whole list from being written.
    files_.write_text(FILE, file.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace batu
