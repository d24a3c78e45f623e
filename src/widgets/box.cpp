/*
 * Turns the size wishes of child widgets into rectangles in two passes. The natural sizes are
 * const queries that ask the children what they need; place then hands out final rectangles from
 * the top down. Both natural_height and place take child sizes from main_lengths and cross_length,
 * so a change there moves measured and placed sizes together. The order of children_ is at once
 * layout order, drawing order and, reversed, hit order.
 */
#include "widgets/box.h"

#include <algorithm>

namespace batu::widgets {

namespace {

// The count is unsigned, so count - 1 would wrap for an empty box. Three children at spacing 8
// give 16.
float gaps(size_t count, float spacing) { return count > 1 ? float(count - 1) * spacing : 0; }

float offset_for(Align align, float spare) {
    switch (align) {
        case Align::center: return spare / 2;
        case Align::end: return spare;
        default: return 0;
    }
}

}  // namespace

float Box::natural_width(platform::Canvas& canvas) const {
    float width_needed = 0;
    for (const auto& child : children_) {
        // A fixed child counts at its value whatever its minimum; natural and stretching ones both
        // count at their content's width. Children 100 and 50 wide at spacing 8 need 158 in a row
        // but 100 in a column.
        const float w = child->width.fit == Fit::fixed ? child->width.value
                                                        : std::max(child->width.min, child->natural_width(canvas));
        width_needed = direction_ == Direction::row ? width_needed + w : std::max(width_needed, w);
    }
    if (direction_ == Direction::row) width_needed += gaps(children_.size(), spacing);
    return std::max(width.min, width_needed + padding.left + padding.right);
}

float Box::natural_height(platform::Canvas& canvas, float outer_width) const {
    const Rect inner{0, 0, std::max(0.0f, outer_width - padding.left - padding.right), 0};
    float height_needed = 0;
    if (direction_ == Direction::column) {
        for (const auto& child : children_) {
            // A child's height can depend on its width, so the width it would be placed at comes
            // first. The final 0 goes unread, since a column ignores main_length.
            const float w = cross_length(canvas, *child, inner.w, 0);
            height_needed += child->height.fit == Fit::fixed ? child->height.value
                                                             : std::max(child->height.min,
                                                                        child->natural_height(canvas, w));
        }
        height_needed += gaps(children_.size(), spacing);
    } else {
        // The zero height of inner does not matter here: for a row main_lengths reads only
        // inner.w.
        const std::vector<float> widths = main_lengths(canvas, inner);
        for (size_t i = 0; i < children_.size(); ++i) {
            const Widget& child = *children_[i];
            const float h = child.height.fit == Fit::fixed ? child.height.value
                                                           : std::max(child.height.min,
                                                                      child.natural_height(canvas, widths[i]));
            height_needed = std::max(height_needed, h);
        }
    }
    return std::max(height.min, height_needed + padding.top + padding.bottom);
}

// Along a row a stretching child starts from its minimum width and a natural
// one from its content, squeezed (not below its minimum) when the row is too
// narrow; along a column every child starts from the height its content
// needs at its width. What is left over goes to the stretching children.
std::vector<float> Box::main_lengths(platform::Canvas& canvas, Rect inner) const {
    const bool row = direction_ == Direction::row;
    const float room = (row ? inner.w : inner.h) - gaps(children_.size(), spacing);
    std::vector<float> lengths(children_.size(), 0);
    float used = 0, weights = 0, squeezable = 0;
    for (size_t i = 0; i < children_.size(); ++i) {
        const Widget& child = *children_[i];
        const Size& size = row ? child.width : child.height;
        float length = size.min;
        if (size.fit == Fit::fixed) {
            length = size.value;
        } else if (!row) {
            length = std::max(size.min, child.natural_height(canvas, cross_length(canvas, child, inner.w, 0)));
        } else if (size.fit == Fit::natural) {
            length = std::max(size.min, child.natural_width(canvas));
            squeezable += length - size.min;
        }
        if (size.fit == Fit::stretch) weights += size.value;
        lengths[i] = length;
        used += length;
    }
    const float spare = room - used;
    // Spare length is split by weight: 200 over stretching children of value 1 and 3 adds 50 and
    // 150. The test on weights also keeps the division from meeting zero.
    if (spare > 0 && weights > 0) {
        for (size_t i = 0; i < children_.size(); ++i) {
            const Size& size = row ? children_[i]->width : children_[i]->height;
            if (size.fit == Fit::stretch) lengths[i] += spare * size.value / weights;
        }
    } else if (spare < 0 && row && squeezable > 0) {
        // Each natural child gives up the same share of what it has above its minimum. Lengths 200
        // and 100 with minimums 100 and 50 in a room of 225 give spare -75, squeezable 150 and
        // keep 0.5, hence 150 and 75. At keep 0 they sit at their minimums and the row may still
        // run over.
        const float keep = std::max(0.0f, 1 + spare / squeezable);
        for (size_t i = 0; i < children_.size(); ++i) {
            const Size& size = children_[i]->width;
            if (size.fit == Fit::natural) lengths[i] = size.min + (lengths[i] - size.min) * keep;
        }
    }
    return lengths;
}

// Here room is the space across the box. Only a row uses main_length, to measure a natural height
// at the width already settled, so main_lengths has to run first.
float Box::cross_length(platform::Canvas& canvas, const Widget& child, float room, float main_length) const {
    if (direction_ == Direction::column) {
        switch (child.width.fit) {
            case Fit::fixed: return child.width.value;
            case Fit::stretch: return room;
            // std::clamp requires an upper bound no lower than the lower one, hence the max when
            // room is narrower than the minimum.
            case Fit::natural: return std::clamp(child.natural_width(canvas), child.width.min, std::max(room, child.width.min));
        }
    }
    switch (child.height.fit) {
        case Fit::fixed: return child.height.value;
        case Fit::stretch: return std::max(room, child.height.min);
        case Fit::natural: return std::max(child.height.min, child.natural_height(canvas, main_length));
    }
    return room;
}

void Box::place(platform::Canvas& canvas, Rect rect) {
    Widget::place(canvas, rect);
    const Rect inner{rect.x + padding.left, rect.y + padding.top, std::max(0.0f, rect.w - padding.left - padding.right),
                     std::max(0.0f, rect.h - padding.top - padding.bottom)};
    const bool row = direction_ == Direction::row;
    const std::vector<float> lengths = main_lengths(canvas, inner);
    float total = gaps(children_.size(), spacing);
    bool stretching = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        total += lengths[i];
        stretching = stretching || (row ? children_[i]->width : children_[i]->height).fit == Fit::stretch;
    }
    // Stretching children have taken the spare length, so justify applies only without them: a
    // total of 200 centered in 300 starts at 50. An overfull box gets offset 0 and runs over at
    // its far end.
    float at = stretching ? 0 : offset_for(justify, std::max(0.0f, (row ? inner.w : inner.h) - total));
    for (size_t i = 0; i < children_.size(); ++i) {
        Widget& child = *children_[i];
        const float room = row ? inner.h : inner.w;
        const float across = cross_length(canvas, child, room, lengths[i]);
        const float shift = offset_for(child.align, std::max(0.0f, room - across));
        const Rect placed = row ? Rect{inner.x + at, inner.y + shift, lengths[i], across}
                                : Rect{inner.x + shift, inner.y + at, across, lengths[i]};
        child.place(canvas, placed);
        at += lengths[i] + spacing;
    }
}

void Box::draw(const DrawState& state) const {
    if (panel && rect().overlaps(state.visible))
        state.canvas.rounded_box(rect(), panel->radius, panel->fill, panel->border, panel->border_width);
    for (const auto& child : children_)
        if (child->rect().overlaps(state.visible)) child->draw(state);
}

Widget* Box::hit(Vec2 point) {
    // A child reaching outside the box gets no hits there, and the box never returns itself, so
    // its bare areas yield null.
    if (!rect().contains(point)) return nullptr;
    // Later children are drawn over earlier ones.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (Widget* found = (*it)->hit(point)) return found;
    return nullptr;
}

void Box::for_each_child(const std::function<void(Widget&)>& visit) {
    for (const auto& child : children_) visit(*child);
}

void Box::adopt(std::unique_ptr<Widget> child) {
    children_.push_back(std::move(child));
}

// Erasing the owning pointer destroys the child, so the reference dangles afterwards. A widget
// that is not a direct child leaves the list unchanged.
void Box::release(Widget& child) {
    std::erase_if(children_, [&](const auto& owned) { return owned.get() == &child; });
}

}  // namespace batu::widgets
