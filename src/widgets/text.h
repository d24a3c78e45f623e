// Setting text: styles, line heights and word wrap, all measured through the
// canvas so that what is measured is exactly what is drawn.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "widgets/widget.h"

namespace batu::widgets {

struct TextStyle {
    float size = TEXT_SIZE;
    std::optional<Color> color;  // the theme's cream when unset
    platform::FontWeight weight = platform::FontWeight::regular;
    Align align = Align::start;
};

// Lines sit this many text sizes apart; the baseline lies one text size
// below the top of its line.
inline constexpr float LINE_SPACING = 1.32f;
inline float line_height(float size) { return size * LINE_SPACING; }
inline float baseline_below_top(float size) { return size; }

// Breaks text into lines no wider than `width`: at spaces where it can, inside
// a word only when the word alone is wider; "\n" always breaks.
std::vector<std::string> wrap_text(platform::Canvas& canvas, std::string_view text, float size,
                                   platform::FontWeight weight, float width);

// The longest start of `text` that fits `width`, with "…" when shortened.
std::string fit_text(platform::Canvas& canvas, std::string_view text, float size, platform::FontWeight weight,
                     float width);

// One line of text inside `box`, aligned as `style` says and centred vertically.
void draw_line(platform::Canvas& canvas, Rect box, std::string_view text, const TextStyle& style, Color color);

}  // namespace batu::widgets
