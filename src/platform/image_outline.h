// Outlines of the opaque parts of a picture: traced along pixel edges,
// simplified, and measured. Used to cut figures out of a sheet so that
// neighbouring artwork never shows around them.
#pragma once

#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

namespace batu::platform {

using Outline = std::vector<Vec2>;

// Every closed outline around the pixels of `region` whose alpha is above
// `threshold`, in region coordinates (0,0 is the region's top-left corner).
std::vector<Outline> trace_outlines(const Image& image, Rect region, float threshold);

// The closed outline with points closer than `tolerance` to the line between
// their neighbours removed (Douglas-Peucker).
Outline simplify_outline(const Outline& outline, float tolerance);

// Shoelace area, positive whatever the winding.
float outline_area(std::span<const Vec2> outline);

// Even-odd point-in-polygon test.
bool outline_contains(std::span<const Vec2> outline, Vec2 point);

}  // namespace batu::platform
