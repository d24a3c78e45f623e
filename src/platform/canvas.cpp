/*
 * Turns logical drawing calls into device-space triangles, merges them into batches for
 * SDL_RenderGeometry, and reads the result back. A point passes through the current transform and
 * then the letterbox, whose product is kept in `device`; each change to either is followed by
 * update_device. Shapes reserve room through open_plain or open_textured, which decide whether the
 * pending batch can go on or must be flushed first. Vertices are already transformed when queued,
 * so transform changes need no flush, while clip changes do. A frame runs from begin_frame,
 * through drawing, to present_canvas, with any read-back before the present.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/canvas_backend.h"
#include "platform/canvas_impl.h"

namespace batu::platform {

using namespace canvas_detail;


// A matrix product with `inner` on the right: inner's offset goes through this transform's linear
// part before this offset is added. With this = scale 2 and inner = move by (10, 0), the point (1,
// 0) becomes 2 * 1 + 20 = 22, not 12.
Transform Transform::then(const Transform& inner) const {
    return {a * inner.a + c * inner.b,
            b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,
            b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx,
            b * inner.tx + d * inner.ty + ty};
}

// The square root of the area change, so unequal scales give their geometric mean: 2 by 8 gives
// sqrt(16) = 4. The absolute value keeps mirrored transforms, whose determinant is negative, out
// of the square root's invalid range.
float Transform::scale_factor() const { return std::sqrt(std::fabs(a * d - b * c)); }

// ---------------------------------------------------------------------------
// Target, output and transform

Canvas::Impl::~Impl() {
    // Must come before the renderer goes, since destroying an SDL renderer also frees its textures
    // and the handles held here would then dangle.
    release_textures();
    // Once SDL_ttf has been shut down its fonts can no longer be closed, so at that point the
    // handles are just dropped.
    if (TTF_WasInit()) {
        for (auto& [key, f] : fonts) TTF_CloseFont(f);
    }
    fonts.clear();
    // A borrowed renderer is left to its owner; the software pair is ours. The renderer goes first
    // because it draws into the surface.
    if (software) {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
}

// Builds the new surface and renderer completely before touching the old ones, so a failure
// returns false with the previous target still usable. On success the old picture and the cached
// textures are gone; image textures are made again when next asked for.
bool Canvas::Impl::make_software_target(int w, int h) {
    SDL_Surface* new_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!new_surface) return false;
    SDL_Renderer* new_renderer = SDL_CreateSoftwareRenderer(new_surface);
    if (!new_renderer) {
        SDL_FreeSurface(new_surface);
        return false;
    }
    // Textures belong to the renderer they were made with.
    release_textures();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    renderer = new_renderer;
    surface = new_surface;
    software = true;
    // Zero means no width limit, so texture_for always pads images for this renderer.
    max_texture_w = max_texture_h = 0;
    return true;
}

void Canvas::Impl::release_textures() {
    // Queued vertices may refer to a texture destroyed below, so they are dropped rather than
    // drawn.
    vertices.clear();
    indices.clear();
    batch_texture = nullptr;
    batch_white = false;
    for (auto& [id, tex] : image_textures) {
        if (tex.texture) SDL_DestroyTexture(tex.texture);
    }
    image_textures.clear();
    clear_text();
}

// Computes the letterbox for an output size. For 1920 x 1200 the scale is min(2, 2.22) = 2, the
// picture is 1920 x 1080, and the vertical offset is (1200 - 1080) / 2 = 60.
void Canvas::Impl::set_output(int w, int h) {
    // A size of zero or less would give a scale that device_to_canvas cannot divide by.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (software && (w != output_w || h != output_h)) {
        // Leaving before the fields change keeps output size and scale in step with the old
        // surface, which is still in use.
        if (!make_software_target(w, h)) return;
    }
    output_w = w;
    output_h = h;
    base_scale = std::min(float(w) / CANVAS_WIDTH, float(h) / CANVAS_HEIGHT);
    base = {base_scale, 0, 0, base_scale, (float(w) - CANVAS_WIDTH * base_scale) / 2,
            (float(h) - CANVAS_HEIGHT * base_scale) / 2};
    update_device();
}

// Has to follow any change to `base`, `base_scale` or `current`; otherwise vertices keep going
// through the old product.
void Canvas::Impl::update_device() {
    device = base.then(current);
    device_scale = base_scale * current.scale_factor();
}

// ---------------------------------------------------------------------------
// Batching

void Canvas::Impl::begin_frame(Color clear) {
    ++frame;
    in_frame = true;
    submissions = 0;
    // Whatever was queued but not flushed before this point is discarded, not drawn into the new
    // frame. Unbalanced pushes of transforms or clips end here too.
    vertices.clear();
    indices.clear();
    batch_texture = nullptr;
    batch_white = false;
    stack.clear();
    clips.clear();
    current = IDENTITY;
    update_device();

    // Untextured triangles take the renderer's draw blend mode.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // The canvas area on whole pixels, so no row at its edge is left black.
    const SDL_Rect area = canvas_area();
    // Clearing ignores the clip, so the whole output starts black (the
    // letterbox bars) and then nothing the game draws can reach the bars:
    // scenery past the picture's edges, or a shade over it, stays inside.
    SDL_RenderSetClipRect(renderer, nullptr);
    // With no bars the clear alone paints the picture, which saves a quad.
    if (area.x == 0 && area.y == 0 && area.w == output_w && area.h == output_h) {
        const SDL_Color c = to_sdl(clear.with_alpha(1));
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(renderer);
    } else {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const float x0 = float(area.x), y0 = float(area.y), x1 = float(area.x + area.w), y1 = float(area.y + area.h);
        const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // This only queues the quad. It is sent with a later flush, by which time the clip below
        // is set to the same area.
        quad(corners, to_sdl(clear));
    }
    SDL_RenderSetClipRect(renderer, &area);

    // Big strings with their own texture go once they have been idle a while.
    if (frame % 64 == 0) {
        std::erase_if(text_cache, [&](const auto& item) {
            const TextEntry& e = item.second;
            // Entries in atlas pages are skipped, as their pixels belong to the page. One with its
            // own texture, last used in frame 10, is kept while 310 >= frame, so it goes at the
            // next sweep after that, in frame 320.
            if (e.page >= 0 || e.last_used + TEXT_IDLE_FRAMES >= frame) return false;
            if (e.own.texture) SDL_DestroyTexture(e.own.texture);
            return true;
        });
    }
}

// Sends the batch but keeps batch_texture, so later shapes can carry on with the same texture.
// Vertex numbering restarts at 0, which makes indices handed out earlier by open_plain or
// open_textured invalid. An empty batch is not counted as a submission.
void Canvas::Impl::flush() {
    if (!indices.empty()) {
        SDL_RenderGeometry(renderer, batch_texture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        ++submissions;
    }
    vertices.clear();
    indices.clear();
}

// Readies the batch for untextured shapes and returns the index of the first vertex to add. A
// batch whose texture has a white patch is kept, and the shape samples that patch; one without it
// must be flushed, or the shape would pick up picture pixels. Callers add their vertices straight
// after, before anything can flush.
int Canvas::Impl::open_plain(size_t vertex_count) {
    if (batch_texture && !batch_white) {
        flush();
        batch_texture = nullptr;
    }
    // A shape larger than the limit is not split: it goes whole into a freshly emptied batch.
    if (vertices.size() + vertex_count > MAX_BATCH_VERTICES) flush();
    return int(vertices.size());
}

// Readies the batch for `tex` and returns the index of the first vertex to add. A rectangle, a
// padded image and another rectangle can so share one submission: the first is adopted below, the
// last joins through open_plain.
int Canvas::Impl::open_textured(const CanvasTexture& tex, size_t vertex_count) {
    if (tex.texture != batch_texture) {
        if (!batch_texture && tex.has_white) {
            // Shapes waiting in an untextured batch sample this texture's white instead.
            for (SDL_Vertex& v : vertices) v.tex_coord = {tex.white_u, tex.white_v};
        } else {
            flush();
        }
        batch_texture = tex.texture;
        batch_white = tex.has_white;
        batch_white_u = tex.white_u;
        batch_white_v = tex.white_v;
    }
    if (vertices.size() + vertex_count > MAX_BATCH_VERTICES) flush();
    return int(vertices.size());
}

// Takes a canvas point and uses the batch's white patch as its texture position, so it suits
// vertices reserved with open_plain. With no batch texture the position has no effect.
void Canvas::Impl::put(Vec2 logical, SDL_Color color) {
    const Vec2 d = device.apply(logical);
    vertices.push_back({{d.x, d.y}, color, {batch_white_u, batch_white_v}});
}

void Canvas::Impl::put_uv(Vec2 logical, SDL_Color color, float u, float v) {
    const Vec2 d = device.apply(logical);
    vertices.push_back({{d.x, d.y}, color, {u, v}});
}

void Canvas::Impl::triangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// Compares the bounding box of device-space points with the output, not with the clip. It errs
// towards drawing: a rotated shape whose box overlaps the output is kept even if the shape itself
// misses it. `count` must be at least 1, as p[0] is read first.
bool Canvas::Impl::offscreen(const Vec2* p, int count) const {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return x1 < 0 || y1 < 0 || x0 > float(output_w) || y0 > float(output_h);
}

// Quad from device-space corners, untextured.
void Canvas::Impl::quad(const Vec2 c[4], SDL_Color color) {
    if (color.a == 0 || offscreen(c, 4)) return;
    const int first = open_plain(4);
    for (int i = 0; i < 4; ++i) vertices.push_back({{c[i].x, c[i].y}, color, {batch_white_u, batch_white_v}});
    // The corners must run round the outline, since both triangles share the diagonal from corner
    // 0 to corner 2. With first = 8 they are 8, 9, 10 and 8, 10, 11.
    triangle(first, first + 1, first + 2);
    triangle(first, first + 2, first + 3);
}

// Returns the cached texture for an image, making it on first use, or null if it has none. The
// lookup is by id alone, so pixels changed under the same id would not be seen. The pointer stays
// good while other images are added, because unordered_map does not move its elements, but not
// past release_textures.
const CanvasTexture* Canvas::Impl::texture_for(const Image& img) {
    auto found = image_textures.find(img.id());
    if (found != image_textures.end()) return found->second.texture ? &found->second : nullptr;

    CanvasTexture tex;
    const int w = img.width(), h = img.height();
    if (w > 0 && h > 0) {
        // An image too wide for the extra columns is uploaded as it is. It still draws, but plain
        // shapes cannot join its batch.
        const bool pad = max_texture_w == 0 || w + IMAGE_PAD <= max_texture_w;
        const int tw = pad ? w + IMAGE_PAD : w;
        // Made once per image, so no reason to keep a buffer this size around.
        std::vector<uint32_t> padded(size_t(tw) * size_t(h), 0xffffffffu);
        const uint32_t* px = img.pixels().data();
        for (int y = 0; y < h; ++y) {
            const uint32_t* src = px + size_t(y) * size_t(w);
            uint32_t* dst = padded.data() + size_t(y) * size_t(tw);
            std::memcpy(dst, src, size_t(w) * 4);
        }
        // Linear filtering mixes the colour of invisible pixels into the
        // edge of a sprite; give them their visible neighbours' colour so
        // scaled sprites get no dark fringe.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (px[size_t(y) * size_t(w) + size_t(x)] >> 24) continue;
                uint32_t r = 0, g = 0, b = 0, n = 0;
                for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny) {
                    for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                        // Reads the source, not `padded`, so filled-in colours do not spread
                        // further than one pixel. Alpha stays 0: visible neighbours with red 200
                        // and 100 give an invisible pixel with red 150. A pixel with no visible
                        // neighbour keeps its own colour.
                        const uint32_t p = px[size_t(ny) * size_t(w) + size_t(nx)];
                        if (!(p >> 24)) continue;
                        r += (p >> 16) & 0xff;
                        g += (p >> 8) & 0xff;
                        b += p & 0xff;
                        ++n;
                    }
                }
                if (n) padded[size_t(y) * size_t(tw) + size_t(x)] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
            }
        }
        if (pad) {
            for (int y = 0; y < h; ++y) {
                uint32_t* row = padded.data() + size_t(y) * size_t(tw);
                // Done after the colour fill, so the copied column carries the corrected edge
                // pixels.
                row[w] = row[w - 1];
            }
        }
        // The surface borrows the memory of `padded`, which must therefore outlive it; creating
        // the texture copies the pixels out.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(padded.data(), tw, h, 32, tw * 4, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            tex.texture = SDL_CreateTextureFromSurface(renderer, s);
            SDL_FreeSurface(s);
        }
        if (tex.texture) {
            configure(tex.texture);
            // Divides by the padded width, so image pixel positions still land on the right
            // texels.
            tex.inv_w = 1.0f / float(tw);
            tex.inv_h = 1.0f / float(h);
            tex.content_w = float(w);
            tex.content_h = float(h);
            tex.has_white = pad;
            // Between two white texels, so linear filtering gives exact white.
            tex.white_u = float(w + 3) / float(tw);
            tex.white_v = 0.5f;
        } else {
            SDL_Log("canvas: no texture for a %dx%d image: %s", w, h, SDL_GetError());
        }
    }
    // A failed image is remembered too, so it is not retried every frame.
    auto& stored = image_textures[img.id()] = tex;
    return stored.texture ? &stored : nullptr;
}

// ---------------------------------------------------------------------------
// Clipping

// The rectangle's corners through the transform, bounded on whole output
// pixels: a pixel is inside when its centre is.
void Canvas::Impl::push_clip(Rect r) {
    const Rect n = normalised(r);
    const Vec2 corners[4] = {device.apply({n.x, n.y}), device.apply({n.right(), n.y}),
                             device.apply({n.right(), n.bottom()}), device.apply({n.x, n.bottom()})};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    const SDL_Rect outer = clips.empty() ? canvas_area() : clips.back();
    // Rounding the edges applies the centre rule: from 10.4 to 20.6 becomes 10 to 21, so pixels 10
    // to 20 are inside, with centres 10.5 to 20.5.
    const int left = std::max(outer.x, int(std::lround(x0)));
    const int top = std::max(outer.y, int(std::lround(y0)));
    const int right = std::min(outer.x + outer.w, int(std::lround(x1)));
    const int bottom = std::min(outer.y + outer.h, int(std::lround(y1)));
    // Without overlap the size is held at zero instead of going negative. The entry is pushed
    // regardless, so each pop still matches its push.
    clips.push_back({left, top, std::max(0, right - left), std::max(0, bottom - top)});
    apply_clip();
}

void Canvas::Impl::pop_clip() {
    if (clips.empty()) return;
    clips.pop_back();
    apply_clip();
}

// What is batched was meant for the clip it was drawn under.
void Canvas::Impl::apply_clip() {
    flush();
    const SDL_Rect area = clips.empty() ? canvas_area() : clips.back();
    SDL_RenderSetClipRect(renderer, &area);
}

// ---------------------------------------------------------------------------
// Reading back

SDL_Rect Canvas::Impl::canvas_area() const {
    SDL_Rect r{int(std::lround(base.tx)), int(std::lround(base.ty)), int(std::lround(CANVAS_WIDTH * base_scale)),
               int(std::lround(CANVAS_HEIGHT * base_scale))};
    r.w = std::min(r.w, output_w - r.x);
    r.h = std::min(r.h, output_h - r.y);
    return r;
}

// Takes canvas coordinates and ignores the current transform. Sampling the middle of the canvas
// pixel avoids its borders: at scale 2 without bars, (10, 20) reads output pixel (21, 41).
// Positions off the output and failed reads both give transparent black, so callers cannot tell
// them apart.
Color Canvas::Impl::read_pixel(int x, int y) {
    flush();
    const Vec2 d = base.apply({float(x) + 0.5f, float(y) + 0.5f});
    const SDL_Rect r{int(std::floor(d.x)), int(std::floor(d.y)), 1, 1};
    if (r.x < 0 || r.y < 0 || r.x >= output_w || r.y >= output_h) return {0, 0, 0, 0};
    uint32_t p = 0;
    if (SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0) return {0, 0, 0, 0};
    return from_argb(p);
}

std::shared_ptr<Image> Canvas::Impl::read_image() { return read_rect(canvas_area()); }

// Works in output pixels. Flushing first makes queued shapes part of the result; an empty
// rectangle or a failed read gives null.
std::shared_ptr<Image> Canvas::Impl::read_rect(SDL_Rect r) {
    flush();
    if (r.w <= 0 || r.h <= 0) return nullptr;
    std::vector<uint32_t> pixels(size_t(r.w) * size_t(r.h));
    if (SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_ARGB8888, pixels.data(), r.w * 4) != 0) return nullptr;
    return std::make_shared<Image>(r.w, r.h, std::move(pixels));
}

// ---------------------------------------------------------------------------
// Canvas

Canvas::Canvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because deleting the Impl needs its full type, which the public header only
// declares.
Canvas::~Canvas() = default;

void Canvas::begin_frame(Color clear) { impl_->begin_frame(clear); }
void Canvas::flush() { impl_->flush(); }

void Canvas::push() { impl_->stack.push_back(impl_->current); }

// A pop without a matching push is ignored and leaves the current transform as it is.
void Canvas::pop() {
    if (impl_->stack.empty()) return;
    impl_->current = impl_->stack.back();
    impl_->stack.pop_back();
    impl_->update_device();
}

// New steps are applied to points before the earlier ones, as are those of rotate and scale. After
// translate(100, 0) and scale(2, 2), the point (10, 0) lands at 2 * 10 + 100 = 120.
void Canvas::translate(float x, float y) {
    impl_->current = impl_->current.then({1, 0, 0, 1, x, y});
    impl_->update_device();
}

void Canvas::rotate(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    // Takes (1, 0) to (cos, sin), so with y pointing down a positive angle turns clockwise on
    // screen.
    impl_->current = impl_->current.then({c, s, -s, c, 0, 0});
    impl_->update_device();
}

void Canvas::scale(float sx, float sy) {
    impl_->current = impl_->current.then({sx, 0, 0, sy, 0, 0});
    impl_->update_device();
}

// Leaves out the letterbox. The reference is to live state, so it shows later transform calls too;
// copy it to keep a value.
const Transform& Canvas::transform() const { return impl_->current; }

void Canvas::push_clip(Rect r) { impl_->push_clip(r); }
void Canvas::pop_clip() { impl_->pop_clip(); }

void Canvas::image(const Image& image, Rect src, Rect dst, Color tint) { impl_->image(image, src, dst, tint); }

// Transforms the corners here because quad expects device space. Negative sizes cover the same
// area with the corners in another order.
void Canvas::rect(Rect r, Color color) {
    const Transform& t = impl_->device;
    const Vec2 c[4] = {t.apply({r.x, r.y}), t.apply({r.x + r.w, r.y}), t.apply({r.x + r.w, r.y + r.h}),
                       t.apply({r.x, r.y + r.h})};
    if (r.w != 0 && r.h != 0) impl_->quad(c, to_sdl(color));
}

void Canvas::rect_outline(Rect r, float width, Color color) { impl_->rect_outline(r, width, color); }

void Canvas::line(Vec2 a, Vec2 b, float width, Color color) {
    const float len = length(b - a);
    // Also keeps the division by `len` below away from zero.
    if (len < 1e-6f || width <= 0) return;
    // Half the width, at right angles to the line. From (0, 0) to (10, 0) with width 4, perp gives
    // (0, 10), times 0.2 is (0, 2). The ends are cut square at `a` and `b`.
    const Vec2 side = perp(b - a) * (width / 2 / len);
    const Transform& t = impl_->device;
    const Vec2 c[4] = {t.apply(a + side), t.apply(b + side), t.apply(b - side), t.apply(a - side)};
    impl_->quad(c, to_sdl(color));
}

void Canvas::polyline(std::span<const Vec2> points, float width, Color color, bool closed) {
    impl_->polyline(points, width, color, closed);
}

void Canvas::circle(Vec2 center, float radius, Color color) { impl_->ellipse(center, radius, radius, color); }

void Canvas::ellipse(Vec2 center, float radius_x, float radius_y, Color color) {
    impl_->ellipse(center, radius_x, radius_y, color);
}

void Canvas::arc(Vec2 center, float radius, float from, float to, float width, Color color) {
    impl_->arc(center, radius, from, to, width, color);
}

void Canvas::polygon(std::span<const Vec2> points, Color color) { impl_->polygon(points, color); }

void Canvas::textured_polygon(const Image& image, std::span<const Vec2> points, std::span<const Vec2> uvs,
                              Color tint) {
    impl_->textured_polygon(image, points, uvs, tint);
}

void Canvas::textured_mesh(const Image& image, std::span<const Vec2> points, std::span<const Vec2> uvs,
                           std::span<const int> triangles, Color tint) {
    impl_->textured_mesh(image, points, uvs, triangles, tint);
}

void Canvas::rounded_box(Rect r, float radius, Color fill, Color border, float border_width) {
    impl_->rounded_box(r, radius, fill, border, border_width);
}

void Canvas::text(Vec2 baseline_left, std::string_view utf8, float size, Color color, FontWeight weight) {
    impl_->text(baseline_left, utf8, size, color, weight);
}

float Canvas::measure_text(std::string_view utf8, float size, FontWeight weight) {
    return impl_->measure_text(utf8, size, weight);
}

bool Canvas::has_font() const { return impl_->fonts_ok; }

Color Canvas::read_pixel(int x, int y) { return impl_->read_pixel(x, y); }
std::shared_ptr<Image> Canvas::read_image() { return impl_->read_image(); }

bool Canvas::save_png(const std::string& path) {
    auto img = impl_->read_image();
    // False both when nothing could be read back and when writing fails.
    return img && img->save_png(path);
}

// Shapes still waiting in the batch are not counted until they are flushed.
int Canvas::submissions() const { return impl_->submissions; }

// ---------------------------------------------------------------------------
// Backend

std::unique_ptr<Canvas> make_renderer_canvas(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    auto impl = std::make_unique<Canvas::Impl>();
    impl->renderer = renderer;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        impl->max_texture_w = info.max_texture_width;
        impl->max_texture_h = info.max_texture_height;
    }
    int w = CANVAS_WIDTH, h = CANVAS_HEIGHT;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    impl->set_output(w, h);
    return std::make_unique<Canvas>(std::move(impl));
}

std::unique_ptr<Canvas> make_software_canvas() {
    auto impl = std::make_unique<Canvas::Impl>();
    if (!impl->make_software_target(CANVAS_WIDTH, CANVAS_HEIGHT)) return nullptr;
    // The size equals the defaults, so no second target is made; this call sets up the letterbox
    // and device transform.
    impl->set_output(CANVAS_WIDTH, CANVAS_HEIGHT);
    return std::make_unique<Canvas>(std::move(impl));
}

void set_canvas_fonts(Canvas& canvas, const std::string& regular_ttf, const std::string& bold_ttf) {
    canvas.impl().set_fonts(regular_ttf, bold_ttf);
}

// Best called between frames: a software canvas loses its picture on a change of size, and the
// renderer's clip is not set to the new area until begin_frame or a clip change.
void set_canvas_output(Canvas& canvas, int pixel_w, int pixel_h) { canvas.impl().set_output(pixel_w, pixel_h); }

std::shared_ptr<Image> read_canvas_output(Canvas& canvas) {
    Canvas::Impl& impl = canvas.impl();
    return impl.read_rect({0, 0, impl.output_w, impl.output_h});
}

// Subtracting and dividing is a full inverse because `base` is just an even scale and an offset.
// At 1920 x 1200, pixel (100, 60) gives (50, 0), while (100, 0) in the top bar gives y = -30, so
// callers must expect points outside the canvas.
Vec2 device_to_canvas(const Canvas& canvas, Vec2 device_pixel) {
    const Canvas::Impl& impl = canvas.impl();
    return {(device_pixel.x - impl.base.tx) / impl.base_scale, (device_pixel.y - impl.base.ty) / impl.base_scale};
}

Vec2 canvas_to_device(const Canvas& canvas, Vec2 canvas_point) { return canvas.impl().base.apply(canvas_point); }

void present_canvas(Canvas& canvas) {
    Canvas::Impl& impl = canvas.impl();
    impl.flush();
    // A software canvas has no window to show, and its pixels can still be read afterwards. With a
    // real renderer SDL treats the back buffer as invalid after presenting, so read before this.
    if (!impl.software) SDL_RenderPresent(impl.renderer);
    impl.in_frame = false;
}

}  // namespace batu::platform
