// The finished runs the backend has not taken yet, kept on the device in
// pending-score.json until each is sent or refused for good. Every owner's
// results wait side by side: a run finished by one account is never lost
// because another account, or the same one, finished a later run first.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/run_points.h"
#include "platform/files.h"

namespace batu {

struct PendingScore {
    std::string run_id;
    int gold = 0;
    int kills = 0;
    int hits = 0;
    int deaths = 0;
    double seconds = 0;  // to the nearest hundredth
    int user_id = 0;     // the run's owner; stays on the device
    bool operator==(const PendingScore&) const = default;
};

// The "finish" request's body: the score without its owner.
nlohmann::ordered_json finish_body(const PendingScore& score);

class PendingScores {
public:
    static constexpr const char* FILE = "pending-score.json";

    explicit PendingScores(const platform::Files& files);

    const std::vector<PendingScore>& scores() const { return scores_; }
    bool empty() const { return scores_.empty(); }
    // The oldest result of `owner` still to send; nobody (0) owns none.
    std::optional<PendingScore> first_of(int owner) const;
    // Kept until sent; the same run reported again replaces its older report.
    void add(const PendingScore& score);
    void remove(const std::string& run_id);
    void _store() const;

private:
    void _read();

    const platform::Files& files_;
    std::vector<PendingScore> scores_;
};

}  // namespace batu
