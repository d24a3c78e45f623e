// Timed runs and their rankings. A run is begun by its player and finished
// once; the server scores it itself and takes it only when it could have
// happened: the player's own run, of a chapter open to them, with counts no
// larger than the chapter holds and a time between the chapter's floor and
// the time since it began. The rankings keep each player's best.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/accounts.h"
#include "server/rate_limiter.h"
#include "server/store.h"

namespace batu::server {

inline constexpr int RANKING_ROWS = 50;

// The counts a finished run reports; a member that is missing or not a
// whole number is empty.
struct RunReport {
    std::string run_id;
    std::optional<std::int64_t> gold;
    std::optional<std::int64_t> kills;
    std::optional<std::int64_t> hits;
    std::optional<std::int64_t> deaths;
    std::optional<double> seconds;
};

struct RankingEntry {
    int rank = 0;
    RankedRow row;
};

// The game's points of a run, on its time in hundredths of a second:
// gold ×10, enemies ×100, 2 a second under an hour, hearts −200, deaths
// −1000, rounded down and never below 0.
std::int64_t run_points(std::int64_t gold, std::int64_t kills, std::int64_t hits, std::int64_t deaths,
                        std::int64_t centiseconds);

// Every begin keeps a row: a player restarting a chapter every ten seconds
// stays well inside this, a script filling the database does not.
struct BeginLimit {
    int per_account = 60;
    std::chrono::seconds window{600};
    std::size_t max_keys = 100000;
};

// Milliseconds since 1970: what the time since a run began is measured by.
using WallClock = std::function<std::int64_t()>;
std::int64_t wall_clock_ms();

class Runs {
public:
    explicit Runs(Store& store, WallClock clock = wall_clock_ms, const BeginLimit& limit = {});

    // The run's id: `run_id` again when it is the player's unfinished run of
    // that chapter and platform (a saved run resumed), else a new one.
    Outcome<std::string> begin(const Account& account, const std::string& platform, std::optional<std::int64_t> chapter,
                               const std::string& run_id);
    // A repeated finish with the same counts is taken again and changes nothing.
    Outcome<bool> finish(const Account& account, const RunReport& report);
    // platform: "all", "android", "web" or "windows"; chapter: "1" to "5" or "all".
    Outcome<std::vector<RankingEntry>> leaderboard(const std::string& platform, const std::string& chapter);

private:
    std::optional<RunResult> checked_result(const Account& account, const StoredRun& run, const RunReport& report);

    Store& store_;
    WallClock clock_;
    RateLimiter begins_;
};

}  // namespace batu::server
