// What a finished run of each chapter can hold at most, as the chapter's
// world is built: the gold there is to collect and the enemies there are to
// defeat, and the fewest seconds a run can last. The server checks every
// reported run against this table, and the game's tests build each world and
// check the table against it, so the two cannot drift apart.
//
// Standard library only: the server includes it without the game.
#pragma once

#include <optional>

namespace batu {

struct ChapterLimits {
    int chapter;
    int maximum_gold;  // every coin, chest, enemy purse, boss purse and hidden reward
    int enemies;       // enemies the world starts with; they never come back
    // Not even running at the fastest the hero ever runs from the start to
    // the shop door could take less.
    double minimum_seconds;

    // Every enemy and the chapter's boss.
    int most_kills() const { return enemies + 1; }
};

// Chapters four and five join the table when their worlds do.
inline constexpr ChapterLimits CHAPTER_LIMITS[] = {
    {1, 1285, 17, 9.0},
    {2, 1235, 33, 9.9},
    {3, 1760, 36, 11.1},
};

inline std::optional<ChapterLimits> chapter_limits(int chapter) {
    for (const ChapterLimits& limits : CHAPTER_LIMITS)
        if (limits.chapter == chapter) return limits;
    return std::nullopt;
}

// The largest chapter save a player's state may be, in bytes of compact JSON.
// The fullest real save is a fraction of it; five of them and their purchases
// still fit the game's limit on a reply.
inline constexpr int MAX_SAVE_STATE_BYTES = 20 * 1024;

}  // namespace batu
