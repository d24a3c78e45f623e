// The layout of chapter one, the Lantern Forest, as plain data.
#pragma once

#include <array>

#include "core/world_layout.h"
#include "platform/geometry.h"

namespace batu::lantern_forest {

struct ChestPlace {
    Vec2 p;
    bool hidden;
};

inline constexpr float GROUND_HEIGHT = 120;
inline constexpr float LEDGE_HEIGHT = 20;

inline constexpr std::array<Span, 7> GROUND = {{
    {0, 1320}, {1450, 1270}, {2870, 1510}, {4510, 1430}, {6070, 1340}, {7540, 260}, {8580, 1060},
}};
inline constexpr std::array<Ledge, 24> LEDGES = {{
    {430, 390, 150},  {620, 310, 150},  {820, 230, 260},  {1110, 340, 130}, {1590, 380, 200}, {1880, 300, 240},
    {2180, 380, 170}, {2490, 330, 210}, {3000, 390, 200}, {3230, 310, 200}, {3470, 230, 270}, {3810, 330, 180},
    {4080, 390, 160}, {4680, 385, 160}, {4900, 300, 200}, {5160, 220, 250}, {5480, 315, 170}, {5760, 390, 160},
    {6280, 390, 180}, {6520, 310, 190}, {6770, 230, 250}, {7110, 355, 170}, {7640, 320, 160}, {8580, 320, 170},
}};
inline constexpr std::array<Rect, 4> VINES = {{
    {990, 220, 30, 250}, {3560, 220, 30, 250}, {5260, 210, 30, 260}, {7680, 310, 38, 160},
}};
inline constexpr std::array<Rect, 2> LADDERS = {{{2010, 290, 36, 180}, {6880, 220, 36, 250}}};
inline constexpr std::array<Rect, 4> THORNS = {{
    {2290, 432, 95, 38}, {3900, 432, 100, 38}, {5550, 432, 110, 38}, {7260, 432, 85, 38},
}};
// The water between the ground platforms; falling in drops out of the world.
inline constexpr std::array<Rect, 5> WATER = {{
    {1320, 470, 130, 70}, {2720, 470, 150, 70}, {4380, 470, 130, 70}, {5940, 470, 130, 70}, {7410, 470, 130, 70},
}};

// Ground coins: one every 230 px from x 280, stopping short of the lava.
inline constexpr float GROUND_COIN_FIRST = 280;
inline constexpr float GROUND_COIN_STEP = 230;
inline constexpr float GROUND_COIN_END = 7800;
inline constexpr float GROUND_COIN_Y = 430;
// Ledge coins: one every 55 px from 35 px in, stopping 20 px before the end, 34 px above.
inline constexpr float LEDGE_COIN_INSET = 35;
inline constexpr float LEDGE_COIN_STEP = 55;
inline constexpr float LEDGE_COIN_END_INSET = 20;
inline constexpr float LEDGE_COIN_RISE = 34;
inline constexpr int ACTIVE_COIN_EVERY = 3;

inline constexpr std::array<ChestPlace, 5> CHESTS = {{
    {{910, 202}, true}, {{1940, 272}, false}, {{3640, 202}, true}, {{5340, 192}, true}, {{6950, 202}, true},
}};
inline constexpr std::array<float, 10> MUSHROOMS = {700, 1730, 2440, 3120, 4210, 4740, 5660, 6450, 7190, 7760};
inline constexpr float MUSHROOM_Y = 440;
inline constexpr std::array<Vec2, 7> BAT_PERCHES = {{
    {1130, 290}, {2610, 355}, {3380, 190}, {4850, 340}, {5940, 305}, {6660, 205}, {7900, 350},
}};
// The seventh bat is listed over the lava and then moved to the near bank.
inline constexpr size_t MOVED_BAT = 6;
inline constexpr Vec2 NEAR_BANK_PERCH{7580, 260};

// The stork's ring swings from the near bank to the far bank and back.
inline constexpr float RING_NEAR_X = 7720;
inline constexpr float RING_SWING = 930;
inline constexpr float RING_Y = 278;
inline constexpr float RING_BOB = 4;
inline constexpr float STORK_PERIOD = 16;

}  // namespace batu::lantern_forest
