/*
 * Turns the pixels above an alpha threshold into closed polygons, then thins and measures such
 * polygons. Tracing collects the boundary sides of the pixels as directed edges and chains them
 * corner to corner into loops; a hole becomes a loop of its own, running the other way. Outlines
 * do not repeat their first point at the end, so the functions that take one close it themselves.
 */
#include "platform/image_outline.h"

#include <cmath>
#include <cstdint>

namespace batu::platform {

namespace {

struct Edge {
    int from = 0;
    int to = 0;
    bool used = false;
};

// The clamp keeps the nearest point on the segment: (5,3) against (0,0)-(2,0) gives t 2.5, cut to
// 1, so the distance is measured to (2,0). A zero-length segment counts as the point a.
float distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    float t = length2 > 0 ? (ap.x * ab.x + ap.y * ab.y) / length2 : 0;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    const Vec2 d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// Marks points strictly between first and last; the caller marks the ends. The chosen index lies
// between them, so both halves are shorter and the recursion ends.
void douglas_peucker(const Outline& points, size_t first, size_t last, float tolerance, std::vector<bool>& keep) {
    if (last <= first + 1) return;
    float farthest = -1;
    size_t index = first;
    for (size_t i = first + 1; i < last; ++i) {
        const float d = distance_to_segment(points[i], points[first], points[last]);
        if (d > farthest) {
            farthest = d;
            index = i;
        }
    }
    if (farthest <= tolerance) return;
    keep[index] = true;
    douglas_peucker(points, first, index, tolerance, keep);
    douglas_peucker(points, index, last, tolerance, keep);
}

}  // namespace

std::vector<Outline> trace_outlines(const Image& image, Rect region, float threshold) {
    const int x0 = int(region.x), y0 = int(region.y);
    const int w = int(region.w), h = int(region.h);
    std::vector<Outline> outlines;
    if (w <= 0 || h <= 0) return outlines;
    // Pixels beyond the region count as outside, so a shape cut by its border is closed along that
    // border.
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && image.alpha(x0 + x, y0 + y) > threshold;
    };
    // A row of w pixels has w + 1 corners. With w 3, corner (2,1) is 1 * 4 + 2 = 6, and point_of
    // gets it back as 6 % 4 and 6 / 4.
    const int stride = w + 1;
    auto corner = [stride](int x, int y) { return y * stride + x; };

    // Each boundary side of an inside pixel becomes an edge, walked clockwise
    // around the pixel (y points down), so outer outlines run clockwise.
    std::vector<Edge> edges;
    // Two slots per corner are enough: two edges leave a corner only where inside pixels touch
    // diagonally, otherwise at most one does.
    std::vector<int32_t> first_out(size_t(stride) * size_t(h + 1), -1);
    std::vector<int32_t> second_out(first_out.size(), -1);
    auto add = [&](int from, int to) {
        const int32_t index = int32_t(edges.size());
        edges.push_back({from, to, false});
        (first_out[size_t(from)] < 0 ? first_out : second_out)[size_t(from)] = index;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y)) continue;
            if (!inside(x, y - 1)) add(corner(x, y), corner(x + 1, y));
            if (!inside(x + 1, y)) add(corner(x + 1, y), corner(x + 1, y + 1));
            if (!inside(x, y + 1)) add(corner(x + 1, y + 1), corner(x, y + 1));
            if (!inside(x - 1, y)) add(corner(x, y + 1), corner(x, y));
        }
    }

    auto point_of = [stride](int id) { return Vec2{float(id % stride), float(id / stride)}; };
    for (size_t start = 0; start < edges.size(); ++start) {
        if (edges[start].used) continue;
        Outline loop;
        size_t current = start;
        // The first edge has no heading to compare with, so its start is kept even on a straight
        // run, as can happen along a hole.
        Vec2 heading{};
        while (!edges[current].used) {
            Edge& edge = edges[current];
            edge.used = true;
            const Vec2 from = point_of(edge.from), to = point_of(edge.to);
            const Vec2 direction = to - from;
            // Only corners are kept: straight runs along pixel edges add nothing.
            if (loop.empty() || direction.x != heading.x || direction.y != heading.y) loop.push_back(from);
            heading = direction;
            int32_t a = first_out[size_t(edge.to)], b = second_out[size_t(edge.to)];
            if (a >= 0 && edges[size_t(a)].used) a = -1;
            if (b >= 0 && edges[size_t(b)].used) b = -1;
            if (a < 0 && b < 0) break;
            if (a >= 0 && b >= 0) {
                // Two pixels meet at a corner: turn right to keep each one's outline whole.
                const Vec2 da = point_of(edges[size_t(a)].to) - to;
                // With y pointing down, a positive cross product is a right turn: moving (0,1) and
                // leaving by (-1,0) gives 1. The two ways out are opposite, so testing a settles
                // b.
                const float turn = direction.x * da.y - direction.y * da.x;
                current = size_t(turn > 0 ? a : b);
            } else {
                current = size_t(a >= 0 ? a : b);
            }
        }
        if (loop.size() >= 3) outlines.push_back(std::move(loop));
    }
    return outlines;
}

Outline simplify_outline(const Outline& outline, float tolerance) {
    const size_t n = outline.size();
    if (n < 4) return outline;
    // Split the closed outline at its first point and the point farthest from it.
    size_t far = 0;
    float best = -1;
    for (size_t i = 1; i < n; ++i) {
        const Vec2 d = outline[i] - outline[0];
        const float dist = d.x * d.x + d.y * d.y;
        if (dist > best) {
            best = dist;
            far = i;
        }
    }
    Outline ring(outline);
    ring.push_back(outline[0]);
    std::vector<bool> keep(ring.size(), false);
    // Index n is the copy of point 0 that ends the second half, and it is left out of the result.
    // Only point 0 and the farthest point are sure to stay, so a large tolerance can leave just
    // two points.
    keep[0] = keep[far] = keep[n] = true;
    douglas_peucker(ring, 0, far, tolerance, keep);
    douglas_peucker(ring, far, n, tolerance, keep);
    Outline simplified;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) simplified.push_back(ring[i]);
    return simplified;
}

float outline_area(std::span<const Vec2> outline) {
    // For a square of side 2 the terms sum to 8 or -8 depending on winding, and both give 4.
    double twice = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(std::fabs(twice) / 2);
}

bool outline_contains(std::span<const Vec2> outline, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 a = outline[i], b = outline[j];
        // Edges that are level or do not span p's height are skipped, so the division never meets
        // a zero. For (1,1) in the square (0,0)-(2,2), only the side at x 2 lies to the right: one
        // flip, so inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace batu::platform
