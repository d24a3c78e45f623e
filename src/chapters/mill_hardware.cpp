/*
 * Cuts a sheet of six cells, three to a row, into trimmed source rectangles once, and later draws
 * any of them at a wanted height. If the image fails to load, the rectangles stay empty and draw
 * returns without touching the canvas.
 */
#include "chapters/mill_hardware.h"

#include "core/forest_art.h"

#include <cmath>

namespace batu {

namespace {
constexpr int COLUMNS = 3;
constexpr float TOP_ROW_FRACTION = 0.46875f;
constexpr int TRIM_STEP = 2;
constexpr float TRIM_ALPHA = 0.5f;
constexpr float TRIM_WIDENING = 2;
}  // namespace

void MillHardware::initialize(const platform::Files& files) {
    image_ = platform::Image::load_packaged(files.resource_path(IMAGE));
    if (!image_) return;
    const float cell_w = float(image_->width()) / COLUMNS;
    // The floor puts the split between the rows on a whole pixel, and the lower row takes what is
    // left: a sheet 1024 high gives 480 and 544.
    const float top_h = std::floor(float(image_->height()) * TOP_ROW_FRACTION);
    for (int i = 0; i < CELL_COUNT; ++i) {
        const bool top = i < COLUMNS;
        const Rect cell{float(i % COLUMNS) * cell_w, top ? 0 : top_h, cell_w,
                        top ? top_h : float(image_->height()) - top_h};
        bounds_[size_t(i)] = trim_widened(*image_, cell, TRIM_STEP, TRIM_ALPHA, TRIM_WIDENING);
    }
}

void MillHardware::draw(platform::Canvas& canvas, int index, Vec2 centre, float height, float angle, Color tint) const {
    if (!image_ || index < 0 || index >= CELL_COUNT) return;
    const Rect src = bounds_[size_t(index)];
    const float width = height * src.w / src.h;
    canvas.push();
    // Moving the origin to the centre first makes the rotation turn the cell about its own middle.
    canvas.translate(centre.x, centre.y);
    if (angle != 0) canvas.rotate(angle);
    canvas.image(*image_, src, {-width / 2, -height / 2, width, height}, tint);
    canvas.pop();
}

}  // namespace batu
