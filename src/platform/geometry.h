// Plain value types shared by the game and the platform layer: points,
// rectangles and colours. No library types leak through these.
#pragma once

#include <cmath>
#include <cstdint>

namespace batu {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
};

// (x, y) is the top-left corner. Touching edges do not overlap; a point is
// inside when x <= px < x + w and y <= py < y + h.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y + h; }
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr bool overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    constexpr Rect grown(float n) const { return {x - n, y - n, w + 2 * n, h + 2 * n}; }
    constexpr bool operator==(const Rect&) const = default;
};

// Linear 0..1 channels, as the game's drawing code thinks of colour.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color hex(uint32_t rgb, float alpha = 1) {
        return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f,
                alpha};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
};

// The remainder of value / m, always in [0, m): for scrolling and looping clocks.
inline float positive_mod(float value, float m) {
    const float r = std::fmod(value, m);
    return r < 0 ? r + m : r;
}

inline constexpr Color WHITE{1, 1, 1, 1};
inline constexpr Color BLACK{0, 0, 0, 1};

}  // namespace batu
