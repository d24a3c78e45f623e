// The points of a timed run, the one rule the game's screens and the
// rankings count by, so a score shown at the end of a chapter is the score
// the rankings list. Counted on the time to the hundredth of a second, as it
// is reported, in hundredths of a point, so a partial second's bonus is exact.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace batu {

// What a finished run is scored by: the raw counts, never the points.
struct RunCounts {
    int gold = 0;  // collected in the run; spending never lowers it
    int kills = 0;
    int hits = 0;  // hearts lost
    int deaths = 0;
    double seconds = 0;
};

inline constexpr std::int64_t POINTS_PER_GOLD = 10;
inline constexpr std::int64_t POINTS_PER_KILL = 100;
inline constexpr std::int64_t POINTS_PER_HIT = 200;
inline constexpr std::int64_t POINTS_PER_DEATH = 1000;
// Two points for every second under an hour.
inline constexpr std::int64_t SPEED_BONUS_CENTISECONDS = 3600 * 100;
inline constexpr std::int64_t SPEED_BONUS_PER_SECOND = 2;

// The run's time as it is reported: to the nearest hundredth of a second.
inline double run_hundredths(double seconds) { return std::round(seconds * 100) / 100; }

inline int run_points(const RunCounts& run) {
    // A time that is no number earns no bonus.
    const double seconds = std::isfinite(run.seconds) ? std::clamp(run.seconds, 0.0, 1e9) : 1e9;
    const std::int64_t centiseconds = std::llround(seconds * 100);
    const std::int64_t hundredths = std::int64_t(run.gold) * POINTS_PER_GOLD * 100 +
                                    std::int64_t(run.kills) * POINTS_PER_KILL * 100 +
                                    std::max<std::int64_t>(0, SPEED_BONUS_CENTISECONDS - centiseconds) *
                                        SPEED_BONUS_PER_SECOND -
                                    std::int64_t(run.hits) * POINTS_PER_HIT * 100 -
                                    std::int64_t(run.deaths) * POINTS_PER_DEATH * 100;
    if (hundredths <= 0) return 0;
    // Held inside an int, so even a forged count cannot overflow it.
    return int(std::min<std::int64_t>(hundredths / 100, std::numeric_limits<int>::max()));
}

}  // namespace batu
