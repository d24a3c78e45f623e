// Shapes: images, outlines, polylines, circles, arcs, polygons and rounded boxes
// turned into triangles for the batch.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/canvas_backend.h"
#include "platform/canvas_impl.h"
#include "platform/triangulate.h"

namespace batu::platform {

using namespace canvas_detail;


// Tables are cached by segment count, so each size pays for its sines and cosines once. A later
// call with a larger count can resize the outer container, so finish with the returned reference
// before asking for another.
const std::vector<Vec2>& Canvas::Impl::unit_circle(int segments) {
    if (unit_circles.size() <= size_t(segments)) unit_circles.resize(size_t(segments) + 1);
    auto& table = unit_circles[size_t(segments)];
    if (table.empty()) {
        table.resize(size_t(segments));
        for (int i = 0; i < segments; ++i) {
            // The table stops one step short of the full turn: with 12 segments, entry 3 is a
            // quarter turn and entry 11 is the last. Callers wrap the index to close the circle.
            const double t = 2.0 * 3.14159265358979323846 * i / segments;
            table[size_t(i)] = {float(std::cos(t)), float(std::sin(t))};
        }
    }
    return table;
}

// Enough segments that the outline looks round at its size on screen.
int Canvas::Impl::segments_for(float radius) const {
    // A radius of 50 at scale 2 gives 60 segments. A radius of 10 at scale 1 would give 6, so the
    // floor of 12 applies.
    return std::clamp(int(radius * device_scale * 0.6f), 12, 96);
}

void Canvas::Impl::image(const Image& img, Rect src, Rect dst, Color tint) {
    const SDL_Color color = to_sdl(tint);
    // Only a zero size is refused. A negative width or height passes and mirrors the picture,
    // because the texture corners stay tied to the same entries of `c`.
    if (color.a == 0 || dst.w == 0 || dst.h == 0) return;
    const Vec2 c[4] = {device.apply({dst.x, dst.y}), device.apply({dst.x + dst.w, dst.y}),
                       device.apply({dst.x + dst.w, dst.y + dst.h}), device.apply({dst.x, dst.y + dst.h})};
    // Tested before the texture lookup, so a picture out of view does not cause one.
    if (offscreen(c, 4)) return;
    const CanvasTexture* tex = texture_for(img);
    if (!tex) return;
    // Past the picture lies the white strip; never sample it for an image.
    const float u0 = std::clamp(src.x, 0.0f, tex->content_w) * tex->inv_w;
    // Only the source is cut, not `dst`: with content 100 wide, a source from 80 to 120 samples 80
    // to 100 and spreads that over the whole target.
    const float u1 = std::clamp(src.x + src.w, 0.0f, tex->content_w) * tex->inv_w;
    const float v0 = std::clamp(src.y, 0.0f, tex->content_h) * tex->inv_h;
    const float v1 = std::clamp(src.y + src.h, 0.0f, tex->content_h) * tex->inv_h;
    const int first = open_textured(*tex, 4);
    // The corners are already in device space, so they go straight into `vertices`, in the order
    // the two triangles below expect.
    vertices.push_back({{c[0].x, c[0].y}, color, {u0, v0}});
    vertices.push_back({{c[1].x, c[1].y}, color, {u1, v0}});
    vertices.push_back({{c[2].x, c[2].y}, color, {u1, v1}});
    vertices.push_back({{c[3].x, c[3].y}, color, {u0, v1}});
    triangle(first, first + 1, first + 2);
    triangle(first, first + 2, first + 3);
}

void Canvas::Impl::rect_outline(Rect r, float width, Color color) {
    r = normalised(r);
    const SDL_Color col = to_sdl(color);
    if (width <= 0 || col.a == 0) return;
    const Rect outer = r.grown(width / 2);
    const Rect inner = r.grown(-width / 2);
    // A stroke too wide to leave a hole would turn the inner corners inside out, so the whole
    // outer rectangle is filled instead.
    if (inner.w <= 0 || inner.h <= 0) {
        const Vec2 c[4] = {device.apply({outer.x, outer.y}), device.apply({outer.right(), outer.y}),
                           device.apply({outer.right(), outer.bottom()}), device.apply({outer.x, outer.bottom()})};
        quad(c, col);
        return;
    }
    // A ring of eight corners, so the sides never overlap (alpha stays even).
    const int first = open_plain(8);
    put({outer.x, outer.y}, col);
    put({outer.right(), outer.y}, col);
    put({outer.right(), outer.bottom()}, col);
    put({outer.x, outer.bottom()}, col);
    put({inner.x, inner.y}, col);
    put({inner.right(), inner.y}, col);
    put({inner.right(), inner.bottom()}, col);
    put({inner.x, inner.bottom()}, col);
    // Inner corners follow the outer ones in the same order, so each outer index plus 4 is its
    // inner partner. The last side wraps: i = 3 joins corners 3 and 0 with 7 and 4.
    for (int i = 0; i < 4; ++i) {
        const int o0 = first + i, o1 = first + (i + 1) % 4;
        const int i0 = o0 + 4, i1 = o1 + 4;
        triangle(o0, o1, i1);
        triangle(o0, i1, i0);
    }
}

// Every kept point gets a pair of vertices, one on each side of the line, and the last loop joins
// the pairs into quads. `joint_in` holds the pair where the arriving segment ends and `joint_out`
// the pair where the leaving one starts. `points` is shared scratch and is cleared before `input`
// is read, so `input` must not view it.
void Canvas::Impl::polyline(std::span<const Vec2> input, float width, Color color, bool closed) {
    const SDL_Color col = to_sdl(color);
    if (width <= 0 || col.a == 0 || input.size() < 2) return;

    // Repeated points have no direction; drop them.
    points.clear();
    // The distance is taken from the last point kept, not the last one seen, so a run of tiny
    // steps still yields a point once it has moved far enough.
    for (Vec2 p : input) {
        if (points.empty() || length(p - points.back()) > 1e-4f) points.push_back(p);
    }
    // A closed path may repeat its first point at the end. The closing segment would then have
    // almost no length and no usable direction.
    if (closed && points.size() > 1 && length(points.front() - points.back()) <= 1e-4f) points.pop_back();
    if (points.size() < 2) return;
    // Closing two points would draw the same segment twice, so they are treated as an open line.
    if (points.size() < 3) closed = false;

    const size_t n = points.size();
    const float hw = width / 2;
    joint_in.resize(n);
    joint_out.resize(n);
    // Five vertices per point is the worst case, a bevel with two pairs and a centre. Indices are
    // read from `vertices.size()` as the loop goes, since most joints can use fewer.
    open_plain(n * 5);

    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = points[i];
        const bool has_prev = closed || i > 0;
        const bool has_next = closed || i + 1 < n;
        // Adding n before subtracting keeps the unsigned index from going below zero at i = 0. On
        // an open line the wrapped neighbour is fetched but not used.
        const Vec2 prev = points[(i + n - 1) % n];
        const Vec2 next = points[(i + 1) % n];
        // Dividing by the length relies on the filtering above, which leaves no two neighbouring
        // points in the same place.
        const Vec2 d0 = has_prev ? (p - prev) * (1.0f / length(p - prev)) : Vec2{};
        const Vec2 d1 = has_next ? (next - p) * (1.0f / length(next - p)) : Vec2{};

        if (!has_prev || !has_next) {
            // Open end: square cut across the only segment.
            const Vec2 side = perp(has_next ? d1 : d0) * hw;
            joint_in[i] = joint_out[i] = int(vertices.size());
            put(p + side, col);
            put(p - side, col);
            continue;
        }
        const Vec2 n0 = perp(d0), n1 = perp(d1);
        const Vec2 m = n0 + n1;
        // For two unit normals, half the length of their sum is the cosine of half the turn. A
        // right-angle turn gives about 0.707, so with a half width of 1 the miter corner lies
        // about 1.414 from the point. The distance grows without bound as the line doubles back,
        // hence the threshold.
        const float cos_half = length(m) / 2;
        if (cos_half > MITER_MIN_COS_HALF) {
            // Miter: both segments share the joint's two corners.
            const Vec2 offset = m * (hw / (length(m) * cos_half));
            joint_in[i] = joint_out[i] = int(vertices.size());
            put(p + offset, col);
            put(p - offset, col);
        } else {
            // Bevel: each segment ends square and a triangle fills the outer gap.
            joint_in[i] = int(vertices.size());
            put(p + n0 * hw, col);
            put(p - n0 * hw, col);
            joint_out[i] = int(vertices.size());
            put(p + n1 * hw, col);
            put(p - n1 * hw, col);
            const int centre = int(vertices.size());
            put(p, col);
            // Each pair stores the plus-normal corner first, so adding 1 selects the minus side of
            // both pairs.
            const int side = cross(d0, d1) > 0 ? 1 : 0;  // outer side: right when turning that way
            triangle(centre, joint_in[i] + side, joint_out[i] + side);
        }
    }
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        // At a miter both arrays name the same pair, so neighbouring quads share an edge. At a
        // bevel each segment keeps its own square end.
        const int a = joint_out[i], b = joint_in[(i + 1) % n];
        triangle(a, b, b + 1);
        triangle(a, b + 1, a + 1);
    }
}

void Canvas::Impl::ellipse(Vec2 center, float rx, float ry, Color color) {
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const SDL_Color col = to_sdl(color);
    if (col.a == 0 || rx <= 0 || ry <= 0) return;
    // The larger radius times the transform's stretch gives a square around the centre, a cheap
    // bound to test before any points are built.
    const float reach = std::max(rx, ry) * max_stretch(device);
    const Vec2 d = device.apply(center);
    const Vec2 box[2] = {{d.x - reach, d.y - reach}, {d.x + reach, d.y + reach}};
    if (offscreen(box, 2)) return;

    // The longer radius sets the count, so a flat ellipse still has enough points along its long
    // side.
    const auto& unit = unit_circle(segments_for(std::max(rx, ry)));
    const int n = int(unit.size());
    const int first = open_plain(size_t(n) + 1);
    put(center, col);
    for (Vec2 u : unit) put({center.x + u.x * rx, center.y + u.y * ry}, col);
    // The fan's hub is `first` and the rim starts one later; the modulo makes the last triangle
    // end on the first rim point.
    for (int i = 0; i < n; ++i) triangle(first, first + 1 + i, first + 1 + (i + 1) % n);
}

void Canvas::Impl::arc(Vec2 center, float radius, float from, float to, float width, Color color) {
    const SDL_Color col = to_sdl(color);
    if (col.a == 0 || radius <= 0 || width <= 0 || from == to) return;
    const float span = to - from;
    // The tolerance lets a span that rounding left just short of a full turn count as a closed
    // ring, without a seam.
    const bool full = std::fabs(span) >= TWO_PI - 1e-4f;
    const int full_segments = segments_for(radius + width / 2);
    // A partial arc takes its share of the full circle's segments, rounded up: 60 for the circle
    // and a span of 1 radian give 9.55, so 10.
    const int n = full ? full_segments
                       : std::max(1, int(std::ceil(float(full_segments) * std::fabs(span) / TWO_PI)));
    // When the stroke is wider than the diameter, the inner points all meet at the centre and the
    // shape becomes a filled sector.
    const float inner = std::max(0.0f, radius - width / 2);
    const float outer = radius + width / 2;
    // A ring reuses its first pair of points to close, while an open arc needs one more pair than
    // it has segments. The modulo below therefore wraps only for a ring.
    const int count = full ? n : n + 1;

    const int first = open_plain(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        const float t = from + span * float(i) / float(n);
        const Vec2 dir{std::cos(t), std::sin(t)};
        put(center + dir * outer, col);
        put(center + dir * inner, col);
    }
    for (int i = 0; i < n; ++i) {
        const int a = first + 2 * i, b = first + 2 * ((i + 1) % count);
        triangle(a, b, b + 1);
        triangle(a, b + 1, a + 1);
    }
}

// Fills `triangles` with local indices covering the simple polygon `pts`.
bool Canvas::Impl::triangulate(std::span<const Vec2> pts) { return triangulate_polygon(pts, triangles, ring); }

void Canvas::Impl::polygon(std::span<const Vec2> pts, Color color) {
    const SDL_Color col = to_sdl(color);
    // `triangulate` leaves its result in the shared `triangles` buffer, which must be used before
    // another polygon is triangulated. If it fails, nothing is drawn.
    if (col.a == 0 || !triangulate(pts)) return;
    const int first = open_plain(pts.size());
    for (Vec2 p : pts) put(p, col);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        triangle(first + triangles[i], first + triangles[i + 1], first + triangles[i + 2]);
}

void Canvas::Impl::textured_polygon(const Image& img, std::span<const Vec2> pts, std::span<const Vec2> uvs,
                                    Color tint) {
    // Points without a matching texture coordinate are cut off before triangulating, so the
    // indices fit the shortened lists.
    const size_t n = std::min(pts.size(), uvs.size());
    if (!triangulate(pts.first(n))) return;
    textured_mesh(img, pts.first(n), uvs.first(n), triangles, tint);
}

void Canvas::Impl::textured_mesh(const Image& img, std::span<const Vec2> pts, std::span<const Vec2> uvs,
                                 std::span<const int> indices, Color tint) {
    const SDL_Color col = to_sdl(tint);
    const size_t n = std::min(pts.size(), uvs.size());
    if (col.a == 0 || n < 3) return;
    const CanvasTexture* tex = texture_for(img);
    if (!tex) return;
    const int first = open_textured(*tex, n);
    for (size_t i = 0; i < n; ++i) {
        put_uv(pts[i], col, std::clamp(uvs[i].x, 0.0f, tex->content_w) * tex->inv_w,
               std::clamp(uvs[i].y, 0.0f, tex->content_h) * tex->inv_h);
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // The cast turns a negative index into a huge one, so a single comparison rejects both
        // ends of the range. A bad triangle is skipped alone and the rest are still drawn.
        if (size_t(indices[i]) < n && size_t(indices[i + 1]) < n && size_t(indices[i + 2]) < n)
            triangle(first + indices[i], first + indices[i + 1], first + indices[i + 2]);
    }
}

void Canvas::Impl::rounded_box(Rect r, float radius, Color fill, Color border, float border_width) {
    r = normalised(r);
    if (r.empty()) return;
    // Half the shorter side is the limit: a 100 by 40 box asked for a radius of 50 gets 20, which
    // makes its short ends half circles.
    const float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);

    // Outline clockwise on screen, starting where the top edge meets the top-right corner.
    outline.clear();
    // Below half a device pixel the rounding would not show, so four plain corners are enough.
    if (rad * device_scale < 0.5f) {
        outline.push_back({r.x, r.y});
        outline.push_back({r.right(), r.y});
        outline.push_back({r.right(), r.bottom()});
        outline.push_back({r.x, r.bottom()});
    } else {
        // These are steps per corner, not per circle: a radius of 45 at scale 2 gives 13.
        const int steps = std::clamp(int(rad * device_scale * 0.15f), 3, 24);
        const Vec2 centres[4] = {{r.right() - rad, r.y + rad},
                                 {r.right() - rad, r.bottom() - rad},
                                 {r.x + rad, r.bottom() - rad},
                                 {r.x + rad, r.y + rad}};
        for (int corner = 0; corner < 4; ++corner) {
            // With y pointing down, minus a quarter turn points up, so the first corner runs from
            // top to right and each later one starts where the previous angle ended. Both ends of
            // each arc are included, which leaves the straight sides to the joins between corners.
            const float start = -PI / 2 + float(corner) * PI / 2;
            for (int i = 0; i <= steps; ++i) {
                const float t = start + (PI / 2) * float(i) / float(steps);
                outline.push_back(centres[corner] + Vec2{std::cos(t), std::sin(t)} * rad);
            }
        }
    }

    const SDL_Color fill_col = to_sdl(fill);
    if (fill_col.a > 0) {
        // A fan from the middle covers the box because its outline is convex. A fully transparent
        // fill skips this block but not the border.
        const size_t n = outline.size();
        const int first = open_plain(n + 1);
        put({r.x + r.w / 2, r.y + r.h / 2}, fill_col);
        for (Vec2 p : outline) put(p, fill_col);
        for (size_t i = 0; i < n; ++i) triangle(first, first + 1 + int(i), first + 1 + int((i + 1) % n));
    }
    // The border is centred on the outline, over the fill's edge.
    if (border_width > 0) polyline(outline, border_width, border, true);
}


}  // namespace batu::platform
