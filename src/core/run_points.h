// The points of a timed run, the one rule the game's screens and the
// rankings' server both count by, so a score shown at the end of a chapter
// is the score the rankings list.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace batu {

// What a finished run is scored by: the raw counts, never the points.
struct RunCounts {
    int gold = 0;    // collected in the run; spending never lowers it
    int kills = 0;
    int hits = 0;    // hearts lost
    int deaths = 0;
    double seconds = 0;
};

inline constexpr double POINTS_PER_GOLD = 10;
inline constexpr double POINTS_PER_KILL = 100;
inline constexpr double POINTS_PER_HIT = 200;
inline constexpr double POINTS_PER_DEATH = 1000;
// Two points for every second under an hour.
inline constexpr double SPEED_BONUS_SECONDS = 3600;
inline constexpr double SPEED_BONUS_PER_SECOND = 2;

inline int run_points(const RunCounts& run) {
    const double speed_bonus = std::max(0.0, SPEED_BONUS_SECONDS - run.seconds) * SPEED_BONUS_PER_SECOND;
    const double points = double(run.gold) * POINTS_PER_GOLD + double(run.kills) * POINTS_PER_KILL + speed_bonus -
                          double(run.hits) * POINTS_PER_HIT - double(run.deaths) * POINTS_PER_DEATH;
    // Held inside an int, so even a forged count cannot overflow the cast.
    return int(std::clamp(std::floor(points), 0.0, double(std::numeric_limits<int>::max())));
}

}  // namespace batu
