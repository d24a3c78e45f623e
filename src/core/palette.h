// Colours shared by every chapter and by the hub drawn over them.
#pragma once

#include "platform/geometry.h"

namespace batu {

inline constexpr Color INK = Color::hex(0x102c2b);
inline constexpr Color CREAM = Color::hex(0xfff0cc);
inline constexpr Color GOLD = Color::hex(0xffd27c);

}  // namespace batu
