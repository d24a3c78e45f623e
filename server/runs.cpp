/*
 * Issues run ids, checks and scores reported runs, and numbers the ranking rows. A begin stores
 * the wall-clock time, and finish later holds the reported time against it, so both must read the
 * same clock_. Both the first finish and a repeated one go through checked_result, which makes
 * their results comparable. The store decides which of two racing finishes counts, and finish then
 * turns the loser's conflict into success or refusal.
 */
#include "server/runs.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "server/progress.h"
#include "src/core/chapter_limits.h"

namespace batu::server {

namespace {

constexpr const char* PLATFORMS[] = {"android", "web", "windows"};
constexpr const char* ALL_CHAPTERS = "all";
constexpr std::size_t RUN_ID_DIGITS = 32;
constexpr std::size_t RUN_ID_MAX = 64;
// Hearts lost and deaths have no ceiling in the world; past this no run is real.
constexpr std::int64_t MAX_LOSSES = 100000;
// The game rounds its time to hundredths and the clocks of two machines
// start a moment apart.
constexpr std::int64_t WALL_TIME_SLACK_MS = 2000;
constexpr std::int64_t HOUR_CENTISECONDS = 3600 * 100;

bool known_platform(const std::string& platform) {
    return std::any_of(std::begin(PLATFORMS), std::end(PLATFORMS),
                       [&](const char* name) { return platform == name; });
}

// An empty count fails here, so the report's optionals may be dereferenced once this has passed.
bool within(const std::optional<std::int64_t>& count, std::int64_t maximum) {
    return count && *count >= 0 && *count <= maximum;
}

// Matches the exact text, so "01" or " 1" is no chapter. 0 is the chapter number under which the
// store keeps totals over all chapters.
std::optional<int> ranking_chapter(const std::string& chapter) {
    if (chapter == ALL_CHAPTERS) return 0;
    for (int n = 1; n <= LAST_CHAPTER; ++n)
        if (chapter == std::to_string(n)) return n;
    return std::nullopt;
}

}  // namespace

std::int64_t wall_clock_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t run_points(std::int64_t gold, std::int64_t kills, std::int64_t hits, std::int64_t deaths,
                        std::int64_t centiseconds) {
    // In hundredths of a point, so the speed bonus of a partial second is exact.
    const std::int64_t hundredths = gold * 1000 + kills * 10000 +
                                    std::max<std::int64_t>(0, HOUR_CENTISECONDS - centiseconds) * 2 - hits * 20000 -
                                    deaths * 100000;
    // With 12 gold, 3 kills, 1 hit and 359950 centiseconds: 12000 + 30000 + 50 * 2 - 20000 =
    // 22100, which is 221 points.
    return hundredths <= 0 ? 0 : hundredths / 100;
}

Runs::Runs(Store& store, WallClock clock, const BeginLimit& limit)
    : store_(store), clock_(std::move(clock)), begins_(limit.per_account, limit.window, limit.max_keys) {}

Outcome<std::string> Runs::begin(const Account& account, const std::string& platform,
                                 std::optional<std::int64_t> chapter, const std::string& run_id) {
    if (!known_platform(platform) || !chapter || *chapter < 1 || *chapter > LAST_CHAPTER ||
        !chapter_limits(int(*chapter)))
        return {Error::bad_request, {}};
    if (!chapter_unlocked(account, *chapter)) return {Error::chapter_locked, {}};
    // Counted after the checks above, so a malformed or locked request uses up nothing. A resumed
    // run does count, because it is looked up later.
    if (!begins_.allow(std::to_string(account.id), RateLimiter::Clock::now())) return {Error::too_many_requests, {}};
    if (!run_id.empty() && run_id.size() <= RUN_ID_MAX) {
        const auto found = store_.find_run(run_id);
        if (found.status == StoreStatus::failed) return {Error::server_error, {}};
        const NewRun& run = found.value.run;
        // An id that is unknown, finished, another player's or for another chapter or platform is
        // no error: it falls through to a new run. Only a failed lookup stops the begin.
        if (found.done() && run.account_id == account.id && run.chapter == *chapter && run.platform == platform &&
            !found.value.result)
            return {Error::none, run_id};
    }
    const NewRun run{new_session_token().substr(0, RUN_ID_DIGITS), account.id, platform, int(*chapter),
                     clock_()};
    if (!store_.add_run(run).done()) return {Error::server_error, {}};
    return {Error::none, run.id};
}

std::optional<RunResult> Runs::checked_result(const Account& account, const StoredRun& stored,
                                              const RunReport& report) {
    const auto limits = chapter_limits(stored.run.chapter);
    if (stored.run.account_id != account.id || !limits || !chapter_unlocked(account, stored.run.chapter))
        return std::nullopt;
    // NaN would pass both comparisons of the time below, since each is false for it, so finiteness
    // is tested here.
    if (!within(report.gold, limits->maximum_gold) || !within(report.kills, limits->most_kills()) ||
        !within(report.hits, MAX_LOSSES) || !within(report.deaths, MAX_LOSSES) || !report.seconds ||
        !std::isfinite(*report.seconds))
        return std::nullopt;
    // A run begun 10000 ms ago may report up to (10000 + 2000) / 1000 = 12 seconds.
    const double wall_seconds = double(clock_() - stored.run.begun_at_ms + WALL_TIME_SLACK_MS) / 1000;
    if (*report.seconds < limits->minimum_seconds || *report.seconds > wall_seconds) return std::nullopt;
    // Rounded before scoring and comparing, so 61.237 seconds becomes 6124 and a repeat of the
    // same time gives an equal result.
    const std::int64_t centiseconds = std::llround(*report.seconds * 100);
    return RunResult{int(*report.gold),
                     int(*report.kills),
                     int(*report.hits),
                     int(*report.deaths),
                     centiseconds,
                     run_points(*report.gold, *report.kills, *report.hits, *report.deaths, centiseconds)};
}

Outcome<bool> Runs::finish(const Account& account, const RunReport& report) {
    if (report.run_id.empty() || report.run_id.size() > RUN_ID_MAX) return {Error::run_refused, false};
    const auto found = store_.find_run(report.run_id);
    if (found.status == StoreStatus::not_found) return {Error::run_refused, false};
    // A store failure is kept apart from a refusal, as it says nothing about the run itself.
    if (!found.done()) return {Error::server_error, false};
    const StoredRun& stored = found.value;
    if (stored.result) {
        // Its first finish stands: the same report again is its answer repeated.
        const auto again = stored.run.account_id == account.id ? checked_result(account, stored, report) : std::nullopt;
        return again && *again == *stored.result ? Outcome<bool>{Error::none, true} : Outcome<bool>{Error::run_refused};
    }
    const auto result = checked_result(account, stored, report);
    if (!result) return {Error::run_refused, false};
    // The run was unfinished when read, but the store tests that again as it writes, so two
    // simultaneous finishes cannot both count.
    const auto finished =
        store_.finish_run({stored.run.id, account.id, stored.run.platform, stored.run.chapter, *result, clock_()});
    if (finished.status == StoreStatus::conflict) {
        // Another finish of the run got there first: the same counts are this one too.
        const auto now = store_.find_run(report.run_id);
        if (!now.done()) return {Error::server_error, false};
        return now.value.result && *now.value.result == *result ? Outcome<bool>{Error::none, true}
                                                                : Outcome<bool>{Error::run_refused};
    }
    if (!finished.done()) return {Error::server_error, false};
    return {Error::none, true};
}

Outcome<std::vector<RankingEntry>> Runs::leaderboard(const std::string& platform, const std::string& chapter) {
    const auto number = ranking_chapter(chapter);
    if ((platform != ALL_PLATFORMS && !known_platform(platform)) || !number) return {Error::bad_request, {}};
    const auto rows = store_.ranking({platform, *number}, RANKING_ROWS);
    if (!rows.done()) return {Error::server_error, {}};
    std::vector<RankingEntry> entries;
    // The size is read before the push, so ranks start at 1 and follow the store's order; equal
    // scores still get different ranks.
    for (const RankedRow& row : rows.value) entries.push_back({int(entries.size()) + 1, row});
    return {Error::none, std::move(entries)};
}

}  // namespace batu::server
