/*
 * Turns an outline into index triples. The signed area settles the winding, a convex outline
 * becomes a fan around its first point, and any other has corners clipped from a ring of indices
 * until three remain. The triangles keep the outline's own winding.
 */
#include "platform/triangulate.h"

#include <cmath>
#include <cstddef>

namespace batu::platform {

namespace {
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

bool triangulate_polygon(std::span<const Vec2> pts, std::vector<int>& triangles, std::vector<int>& ring) {
    triangles.clear();
    const int n = int(pts.size());
    if (n < 3) return false;
    // Twice the signed area: the unit square (0,0), (1,0), (1,1), (0,1) sums to 2, and to -2 when
    // listed backwards.
    float area2 = 0;
    for (int i = 0; i < n; ++i) area2 += cross(pts[size_t(i)], pts[size_t((i + 1) % n)]);
    if (std::fabs(area2) < 1e-6f) return false;
    const float orient = area2 > 0 ? 1.0f : -1.0f;

    // Positive when the path a, b, c bends the way the outline winds, zero when straight; orient
    // makes this hold for either winding.
    auto turn = [&](int a, int b, int c) {
        return orient * cross(pts[size_t(b)] - pts[size_t(a)], pts[size_t(c)] - pts[size_t(b)]);
    };

    bool convex = true;
    // Straight corners pass too, so collinear points on a convex outline do not force the slower
    // clipping.
    for (int i = 0; i < n && convex; ++i) convex = turn((i + n - 1) % n, i, (i + 1) % n) >= 0;
    if (convex) {
        // A four-point outline gives 0,1,2 and 0,2,3.
        for (int i = 1; i + 1 < n; ++i) {
            triangles.push_back(0);
            triangles.push_back(i);
            triangles.push_back(i + 1);
        }
        return true;
    }

    // Ear clipping: cut off a convex corner holding no other vertex, repeat.
    ring.resize(size_t(n));
    for (int i = 0; i < n; ++i) ring[size_t(i)] = i;
    auto inside = [&](Vec2 p, int a, int b, int c) {
        const Vec2 pa = pts[size_t(a)], pb = pts[size_t(b)], pc = pts[size_t(c)];
        // A vertex at the same position as a corner does not block the ear, as happens where an
        // outline touches itself. One lying on an edge does block it.
        if (p == pa || p == pb || p == pc) return false;
        return orient * cross(pb - pa, p - pa) >= 0 && orient * cross(pc - pb, p - pb) >= 0 &&
               orient * cross(pa - pc, p - pc) >= 0;
    };
    size_t k = 0;
    int misses = 0;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        // Wraps the cursor after a step past the end or after the last entry was erased.
        k %= m;
        const int a = ring[(k + m - 1) % m], b = ring[k], c = ring[(k + 1) % m];
        bool ear = turn(a, b, c) > 0;
        for (size_t j = 0; ear && j < m; ++j) {
            const int v = ring[j];
            if (v != a && v != b && v != c && inside(pts[size_t(v)], a, b, c)) ear = false;
        }
        if (ear) {
            triangles.push_back(a);
            triangles.push_back(b);
            triangles.push_back(c);
            // Erasing b puts the next corner at k, so the cursor stays where it is.
            ring.erase(ring.begin() + std::ptrdiff_t(k));
            misses = 0;
        } else if (misses >= int(m)) {
            // A full lap without an ear: the outline is degenerate (collinear
            // or touching points). Cut this corner anyway so we always finish.
            if (turn(a, b, c) > 0) {
                triangles.push_back(a);
                triangles.push_back(b);
                triangles.push_back(c);
            }
            // Shrinking the ring even without a triangle is what guarantees that the loop ends.
            ring.erase(ring.begin() + std::ptrdiff_t(k));
            misses = 0;
        } else {
            ++k;
            ++misses;
        }
    }
    triangles.push_back(ring[0]);
    triangles.push_back(ring[1]);
    triangles.push_back(ring[2]);
    return true;
}

}  // namespace batu::platform
