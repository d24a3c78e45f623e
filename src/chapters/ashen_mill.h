// The layout of chapter three, the Ashen Mill, as plain data. List order
// matters: saves and loot name coins, chests and enemies by their index.
#pragma once

#include <array>

#include "core/world_layout.h"
#include "platform/geometry.h"

namespace batu::ashen_mill {

inline constexpr float GROUND_TOP = 470;
inline constexpr float GROUND_HEIGHT = 120;
inline constexpr float LEDGE_HEIGHT = 24;

// Five gaps of 140 px, and the 480 px gap at 6700-7180 the two bridges close over.
inline constexpr std::array<Span, 7> GROUND = {{
    {0, 1100}, {1240, 1260}, {2640, 1400}, {4180, 1200}, {5520, 1180}, {7180, 960}, {8280, 3320},
}};
inline constexpr std::array<Ledge, 26> LEDGES = {{
    {420, 380, 190},  {650, 290, 190},  {880, 200, 230},  {1470, 380, 220}, {1740, 290, 190}, {2020, 200, 240},
    {2340, 300, 180}, {2780, 380, 170}, {3300, 380, 190}, {3530, 290, 210}, {3800, 200, 220}, {4430, 380, 220},
    {4710, 290, 190}, {4970, 200, 240}, {5750, 380, 180}, {6200, 380, 180}, {6410, 290, 220}, {7280, 380, 180},
    {7510, 290, 210}, {7780, 200, 240}, {8420, 380, 180}, {8650, 220, 240}, {8960, 310, 180}, {9280, 380, 190},
    {9520, 290, 190}, {9800, 200, 230},
}};

// The two bridges swing toward each other every 7 s: the first right by 200,
// the second left by 130, from a 392 px gap between them down to 62.
inline constexpr Rect FIRST_BRIDGE{6620, 378, 128, 24};
inline constexpr Rect SECOND_BRIDGE{7140, 358, 128, 24};
inline constexpr float FIRST_BRIDGE_TRAVEL = 200;
inline constexpr float SECOND_BRIDGE_TRAVEL = -130;
inline constexpr float BRIDGE_PERIOD = 7;

// Each launch wheel carries a thin solid support 96 px above the ground.
inline constexpr std::array<float, 5> WHEELS = {1450, 4760, 7440, 10190, 11030};
inline constexpr float WHEEL_SUPPORT_TOP = 374;
inline constexpr float WHEEL_HALF_WIDTH = 36;
inline constexpr float WHEEL_SUPPORT_HEIGHT = 10;
inline constexpr float WHEEL_CENTRE_Y = 422;

inline constexpr std::array<Rect, 3> LADDERS = {{{2080, 190, 36, 280}, {5030, 190, 36, 280}, {8700, 210, 36, 260}}};
inline constexpr std::array<Rect, 4> THORNS = {{
    {1880, 435, 75, 35}, {3660, 435, 70, 35}, {7870, 435, 70, 35}, {9460, 435, 70, 35},
}};

inline constexpr std::array<Vec2, 8> COINS = {{
    {730, 252}, {2130, 164}, {3860, 164}, {5070, 164}, {7830, 164}, {8760, 182}, {9870, 164}, {7590, 252},
}};
inline constexpr Vec2 HIDDEN_CHEST{2180, 172};

inline constexpr std::array<float, 14> SPIDERS = {650,  1530, 2240, 2800, 3500, 4470, 5150,
                                                  5770, 6470, 7370, 7990, 8500, 9060, 9730};
inline constexpr float SPIDER_Y = 438;
inline constexpr std::array<Vec2, 14> SKULLS = {{
    {960, 285},  {1780, 325}, {2460, 265}, {3360, 275}, {3990, 285}, {4800, 280},  {5500, 280},
    {6000, 285}, {6870, 270}, {7730, 280}, {8200, 275}, {8980, 280}, {9650, 280}, {10230, 290},
}};
inline constexpr std::array<Vec2, 8> GHOSTS = {{
    {1980, 390}, {3710, 390}, {4660, 390}, {5890, 390}, {7640, 390}, {8800, 390}, {10000, 390}, {10300, 390},
}};

// The seal puzzle: sun, star and moon stones under an inscription.
inline constexpr float FIRST_SEAL_X = 2890;
inline constexpr float SEAL_STEP = 120;
inline constexpr Vec2 SEAL_SIZE{38, 48};
inline constexpr float SEAL_TOP = 418;
inline constexpr Rect INSCRIPTION{2790, 314, 420, 50};

// The hourglass race: hold the plate, then reach the upper seal in time.
inline constexpr Rect PRESSURE_PLATE{6020, 425, 95, 46};
inline constexpr Rect UPPER_SEAL{6500, 245, 45, 45};
inline constexpr std::array<Vec2, 2> REWARD_POSITIONS = {{{3230, 470}, {6575, 290}}};

// Saws swing about their base; jets burn in turn.
inline constexpr std::array<float, 4> SAW_BASES = {1640, 4330, 7670, 9250};
inline constexpr float SAW_Y = 424;
inline constexpr float SAW_SWING = 78;
inline constexpr std::array<float, 3> JET_XS = {4540, 8040, 9940};

}  // namespace batu::ashen_mill
