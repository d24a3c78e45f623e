// Platform-internal: the state behind a Canvas. It owns the vertex batch,
// the textures made from images, the fonts and the cache of rendered text.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

namespace batu::platform {

// Shared by the canvas's drawing, text and batching code.
namespace canvas_detail {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float TWO_PI = 2 * PI;

// A batch this big is sent even without a texture change, so one huge scene
// does not grow the buffers without end.
inline constexpr size_t MAX_BATCH_VERTICES = 1 << 16;

// Image textures get one copy of the right-most column (so linear filtering
// at the right edge behaves like clamping) and then a white strip.
inline constexpr int IMAGE_PAD = 5;

// Rendered strings share atlas pages of this size; the least recently used
// page is emptied when all are full.
inline constexpr int ATLAS_PAGE_SIZE = 1024;
inline constexpr size_t MAX_PAGES = 8;
inline constexpr int PAGE_WHITE = 4;  // white square in each page's top-left corner
// Strings too big for a page get their own texture, dropped after this many
// frames without use.
inline constexpr uint64_t TEXT_IDLE_FRAMES = 300;
inline constexpr int MAX_FONT_PIXELS = 512;
inline constexpr size_t MAX_OPEN_FONTS = 32;

// Beyond a turn this sharp, a miter joint would spike; it is bevelled.
inline constexpr float MITER_MIN_COS_HALF = 0.5f;

inline constexpr Transform IDENTITY{};

inline SDL_Color to_sdl(Color c) {
    auto channel = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

inline Color from_argb(uint32_t p) {
    return {float((p >> 16) & 0xff) / 255.0f, float((p >> 8) & 0xff) / 255.0f, float(p & 0xff) / 255.0f,
            float(p >> 24) / 255.0f};
}

inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline Vec2 perp(Vec2 v) { return {-v.y, v.x}; }

inline Rect normalised(Rect r) {
    if (r.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};
    if (r.h < 0) r = {r.x, r.y + r.h, r.w, -r.h};
    return r;
}

// Upper bound of how much the transform can stretch a unit vector.
inline float max_stretch(const Transform& t) { return std::sqrt(t.a * t.a + t.b * t.b + t.c * t.c + t.d * t.d); }

inline void configure(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

}  // namespace canvas_detail

// A texture as the batch sees it. Textures we make carry a patch of pure
// white, so shapes without a picture can join a batch drawn with that
// texture instead of forcing a new submission.
struct CanvasTexture {
    SDL_Texture* texture = nullptr;
    float inv_w = 0;  // 1 / texture size: image pixels to texture coordinates
    float inv_h = 0;
    float content_w = 0;  // the picture's own pixels; beyond them is padding
    float content_h = 0;
    bool has_white = false;
    float white_u = 0;
    float white_v = 0;
};

// A rendered string: where its pixels sit, in a shared atlas page or in a
// texture of its own when it is too big for a page.
struct TextEntry {
    int page = -1;
    CanvasTexture own;
    int x = 0, y = 0, w = 0, h = 0;  // raster pixels inside the texture
    int ascent = 0;
    uint64_t last_used = 0;
};

struct TextPage {
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    CanvasTexture tex;
    int width = 0;
    int height = 0;
    std::vector<Shelf> shelves;
    int next_y = 0;
    uint64_t last_used = 0;
};

struct Canvas::Impl {
    ~Impl();

    // Target: a renderer we borrow, or a software renderer over our own surface.
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    bool software = false;
    int max_texture_w = 0;  // 0: no limit
    int max_texture_h = 0;

    // Letterbox from canvas to output pixels.
    int output_w = CANVAS_WIDTH;
    int output_h = CANVAS_HEIGHT;
    Transform base;
    float base_scale = 1;

    // Transform stack; `device` is base then current, what vertices go through.
    Transform current;
    std::vector<Transform> stack;
    Transform device;
    float device_scale = 1;

    // Clip rectangles in output pixels, each within the one before it; the
    // picture's area lies under them all.
    std::vector<SDL_Rect> clips;

    // Batch.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* batch_texture = nullptr;
    bool batch_white = false;
    float batch_white_u = 0;
    float batch_white_v = 0;
    int submissions = 0;
    uint64_t frame = 0;
    bool in_frame = false;

    std::unordered_map<uint64_t, CanvasTexture> image_textures;

    // Text.
    std::string regular_path;
    std::string bold_path;
    bool fonts_ok = false;
    std::unordered_map<int, TTF_Font*> fonts;  // key: pixel size * 2 + weight
    std::unordered_map<std::string, TextEntry> text_cache;
    std::vector<TextPage> pages;
    std::string text_key;      // reused so lookups do not allocate
    std::string text_cstring;  // the font library wants zero-terminated text
    std::vector<uint32_t> upload;  // a rendered string on its way into a texture

    // Scratch for shapes, kept between frames.
    std::vector<Vec2> points;
    std::vector<Vec2> outline;
    std::vector<int> joint_in;
    std::vector<int> joint_out;
    std::vector<int> ring;
    std::vector<int> triangles;
    std::vector<std::vector<Vec2>> unit_circles;

    bool make_software_target(int w, int h);
    void release_textures();
    void set_output(int w, int h);
    void update_device();

    void begin_frame(Color clear);
    void flush();
    int open_plain(size_t vertex_count);
    int open_textured(const CanvasTexture& tex, size_t vertex_count);
    void put(Vec2 logical, SDL_Color color);
    void put_uv(Vec2 logical, SDL_Color color, float u, float v);
    void triangle(int a, int b, int c);
    bool offscreen(const Vec2* device_points, int count) const;
    const CanvasTexture* texture_for(const Image& image);
    const std::vector<Vec2>& unit_circle(int segments);
    int segments_for(float radius) const;

    void quad(const Vec2 corners[4], SDL_Color color);
    void image(const Image& image, Rect src, Rect dst, Color tint);
    void rect_outline(Rect r, float width, Color color);
    void polyline(std::span<const Vec2> pts, float width, Color color, bool closed);
    void ellipse(Vec2 center, float rx, float ry, Color color);
    void arc(Vec2 center, float radius, float from, float to, float width, Color color);
    bool triangulate(std::span<const Vec2> pts);
    void polygon(std::span<const Vec2> pts, Color color);
    void textured_polygon(const Image& image, std::span<const Vec2> pts, std::span<const Vec2> uvs, Color tint);
    void textured_mesh(const Image& image, std::span<const Vec2> pts, std::span<const Vec2> uvs,
                       std::span<const int> indices, Color tint);
    void rounded_box(Rect r, float radius, Color fill, Color border, float border_width);

    void set_fonts(const std::string& regular, const std::string& bold);
    void clear_text();
    TTF_Font* font(FontWeight weight, int pixel_size);
    int raster_size(float size, float scale) const;
    TextEntry* text_entry(FontWeight weight, int pixel_size, std::string_view utf8, bool rasterise);
    bool place_in_page(int w, int h, int& page, int& x, int& y);
    void text(Vec2 baseline_left, std::string_view utf8, float size, Color color, FontWeight weight);
    float measure_text(std::string_view utf8, float size, FontWeight weight);

    void push_clip(Rect r);
    void pop_clip();
    void apply_clip();

    SDL_Rect canvas_area() const;
    Color read_pixel(int x, int y);
    std::shared_ptr<Image> read_image();
    std::shared_ptr<Image> read_rect(SDL_Rect r);
};

}  // namespace batu::platform
