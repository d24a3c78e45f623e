// The layout of chapter two, the Misty Stone Pass, as plain data. List order
// matters: saves and loot name coins, chests and enemies by their index.
#pragma once

#include <array>

#include "core/world_layout.h"
#include "platform/geometry.h"

namespace batu::misty_stone_pass {

inline constexpr float GROUND_TOP = 470;
inline constexpr float GROUND_HEIGHT = 120;
inline constexpr float LEDGE_HEIGHT = 22;

// Five jumpable gaps of 130-140 px, and the 430 px chasm at 6980-7410 that
// only the moving platform crosses.
inline constexpr std::array<Span, 7> GROUND = {{
    {0, 980}, {1110, 1420}, {2660, 1240}, {4040, 1380}, {5560, 1420}, {7410, 940}, {8490, 1910},
}};
inline constexpr std::array<Ledge, 24> LEDGES = {{
    {410, 380, 190},  {660, 290, 190},  {900, 200, 230},  {1430, 380, 230}, {1720, 290, 190}, {2000, 200, 250},
    {2350, 300, 180}, {2780, 380, 190}, {3050, 290, 210}, {3330, 200, 250}, {3660, 300, 180}, {4170, 380, 220},
    {4440, 290, 190}, {4700, 200, 240}, {5030, 310, 190}, {5700, 380, 180}, {5950, 290, 220}, {6240, 200, 240},
    {6580, 310, 190}, {7520, 290, 210}, {7800, 200, 250}, {8110, 310, 190}, {8640, 380, 180}, {8910, 290, 200},
}};
// Where the mist gathers: the left edge of every gap.
inline constexpr std::array<float, 6> GAP_EDGES = {980, 2530, 3900, 5420, 6980, 8350};

// The stone platform that ferries the hero over the chasm and back.
inline constexpr Rect MOVING_PLATFORM{6940, 370, 120, 24};
inline constexpr float MOVING_HALF_TRAVEL = 195;
inline constexpr float MOVING_PERIOD = 6;

inline constexpr std::array<Rect, 3> LADDERS = {{{2060, 190, 36, 280}, {4760, 190, 36, 280}, {6300, 190, 36, 280}}};
inline constexpr std::array<Rect, 4> THORNS = {{
    {1880, 435, 80, 35}, {3220, 435, 80, 35}, {6140, 435, 70, 35}, {7900, 435, 80, 35},
}};

inline constexpr std::array<Vec2, 12> COINS = {{
    {510, 345}, {760, 255}, {1020, 165}, {1800, 255}, {2130, 165}, {3160, 255},
    {3450, 165}, {4800, 165}, {6370, 165}, {6650, 275}, {7650, 255}, {7980, 165},
}};
inline constexpr std::array<Vec2, 2> HIDDEN_CHESTS = {{{2180, 172}, {6400, 172}}};

inline constexpr std::array<float, 12> MUSHROOMS = {650, 1500, 2200, 2960, 3560, 4310, 4920, 5830, 6510, 7660, 8140, 8810};
inline constexpr float MUSHROOM_Y = 440;
inline constexpr std::array<float, 7> CARDONS = {1240, 2750, 4070, 5620, 7550, 8560, 9020};
inline constexpr float CARDON_Y = 442;
inline constexpr std::array<Vec2, 8> BAT_PERCHES = {{
    {870, 260}, {2480, 270}, {3760, 250}, {5210, 270}, {6790, 260}, {8220, 270}, {8640, 240}, {9100, 250},
}};
inline constexpr std::array<Vec2, 6> GHOSTS = {{
    {1820, 392}, {3430, 388}, {4610, 390}, {6280, 388}, {7720, 390}, {8950, 388},
}};

}  // namespace batu::misty_stone_pass
