// Cutting a simple polygon (convex or not, either winding) into triangles by
// ear clipping. Outlines traced from pictures have near-collinear and touching
// points; the cut always finishes, dropping slivers it cannot place.
#pragma once

#include <span>
#include <vector>

#include "platform/geometry.h"

namespace batu::platform {

// Fills `triangles` with index triples into `points`; `scratch` is reused
// between calls so steady drawing allocates nothing. False for fewer than
// three points or no area.
bool triangulate_polygon(std::span<const Vec2> points, std::vector<int>& triangles, std::vector<int>& scratch);

}  // namespace batu::platform
