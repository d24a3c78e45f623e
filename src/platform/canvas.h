// The one drawing surface of the game: a 960 x 540 canvas in logical pixels.
// Every visible thing goes through it. Calls are batched into triangle lists
// and handed to the renderer when the texture changes or the frame ends.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/image.h"

namespace batu::platform {

inline constexpr int CANVAS_WIDTH = 960;
inline constexpr int CANVAS_HEIGHT = 540;

// 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `inner` first and then this one.
    Transform then(const Transform& inner) const;
    float scale_factor() const;  // mean length scale, used to pick tessellation and text detail
};

enum class FontWeight { regular, bold };

class Canvas {
public:
    struct Impl;
    explicit Canvas(std::unique_ptr<Impl> impl);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Frame: clear to a colour; the transform stack is reset.
    void begin_frame(Color clear = BLACK);
    // Sends everything batched so far to the renderer.
    void flush();

    // Transform stack, applied to every later call until popped.
    void push();
    void pop();
    void translate(float x, float y);
    void rotate(float radians);
    void scale(float sx, float sy);
    const Transform& transform() const;

    // Clip stack: later drawing lands only inside `r` (canvas coordinates
    // under the current transform), within the enclosing clip and the picture.
    // A frame starts unclipped but for the picture's own edges.
    void push_clip(Rect r);
    void pop_clip();

    // Textured region `src` (image pixels) drawn into `dst`, multiplied by tint.
    // A negative dst width mirrors the picture horizontally about dst's x.
    void image(const Image& image, Rect src, Rect dst, Color tint = WHITE);
    void rect(Rect r, Color color);
    void rect_outline(Rect r, float width, Color color);
    void line(Vec2 a, Vec2 b, float width, Color color);
    void polyline(std::span<const Vec2> points, float width, Color color, bool closed = false);
    void circle(Vec2 center, float radius, Color color);
    void ellipse(Vec2 center, float radius_x, float radius_y, Color color);
    // Outline arc from angle `from` to `to` (radians, clockwise on screen since y points down).
    void arc(Vec2 center, float radius, float from, float to, float width, Color color);
    // Any simple polygon (convex or not), filled.
    void polygon(std::span<const Vec2> points, Color color);
    // Simple polygon textured with per-point image coordinates (pixels).
    void textured_polygon(const Image& image, std::span<const Vec2> points, std::span<const Vec2> uvs,
                          Color tint = WHITE);
    // Triangles already cut (index triples into points), for shapes drawn every frame.
    void textured_mesh(const Image& image, std::span<const Vec2> points, std::span<const Vec2> uvs,
                       std::span<const int> triangles, Color tint = WHITE);
    void rounded_box(Rect r, float radius, Color fill, Color border, float border_width = 1);

    // Text in the default font, its baseline starting at `baseline_left`.
    void text(Vec2 baseline_left, std::string_view utf8, float size, Color color,
              FontWeight weight = FontWeight::regular);
    // Width in logical pixels exactly as `text` draws it.
    float measure_text(std::string_view utf8, float size, FontWeight weight = FontWeight::regular);
    bool has_font() const;

    // Reading back what was drawn (after flush): used by screenshots and tests.
    Color read_pixel(int x, int y);
    std::shared_ptr<Image> read_image();
    bool save_png(const std::string& path);

    // Count of renderer submissions in the current frame, to keep batching honest.
    int submissions() const;

    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace batu::platform
