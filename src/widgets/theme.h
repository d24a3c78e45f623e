// The look of the hub's widgets: the game's shared palette and the accent of
// the chapter being played, with the sizes every widget keeps to.
#pragma once

#include "platform/geometry.h"

namespace batu::widgets {

// Touch targets stay at least this tall, and texts this large, at the
// 960 x 540 canvas scale.
inline constexpr float MIN_BUTTON_HEIGHT = 38;
inline constexpr float TEXT_SIZE = 18;
inline constexpr float SMALL_TEXT_SIZE = 15;

struct Theme {
    // INK, CREAM and GOLD of the game, and the chapter's accent.
    Theme(Color ink, Color cream, Color gold, Color accent) : ink(ink), cream(cream), gold(gold), accent(accent) {}

    Color ink;
    Color cream;
    Color gold;
    Color accent;

    // Derived shades, one place for each.
    Color panel() const { return ink.with_alpha(0.96f); }
    Color button() const { return mix(ink, accent, 0.28f); }
    Color button_hover() const { return mix(ink, accent, 0.45f); }
    Color field() const { return mix(ink, BLACK, 0.35f); }
    Color muted_text() const { return cream.with_alpha(0.55f); }
    Color shade() const { return BLACK.with_alpha(0.55f); }

    static Color mix(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

}  // namespace batu::widgets
