/*
 * Shows part of a column that may be taller than the area. The column is placed at its full height
 * as though nothing were scrolled, and the offset is applied only when drawing, finding what lies
 * under a point or revealing a rectangle. Scrolling therefore needs no new layout. The limits come
 * from the placed heights, so scrolling has an effect only after place() has run.
 */
#include "widgets/scroll_area.h"

#include <algorithm>

namespace batu::widgets {

namespace {
constexpr float SCROLLBAR_ROOM = 12;
constexpr float SCROLLBAR_WIDTH = 5;
constexpr float KEY_SCROLL = 40;
constexpr float MIN_THUMB_HEIGHT = 24;

Rect intersection(const Rect& a, const Rect& b) {
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    // Rectangles that do not meet give a width or height of zero, never a negative one.
    return {x, y, std::max(0.0f, std::min(a.right(), b.right()) - x), std::max(0.0f, std::min(a.bottom(), b.bottom()) - y)};
}
}  // namespace

ScrollArea::ScrollArea() {
    height = Size::stretch(1, SCROLL_AREA_MIN_HEIGHT);
    content_.spacing = 0;
}

float ScrollArea::max_offset() const { return std::max(0.0f, content_.rect().h - rect().h); }

// The stored offset may be beyond a content that has since shrunk; it is
// held to the content wherever it is read.
float ScrollArea::offset() const { return std::clamp(offset_, 0.0f, max_offset()); }

void ScrollArea::scroll_by(float pixels) { scroll_to(offset() + pixels); }

void ScrollArea::scroll_to(float offset) { offset_ = std::clamp(offset, 0.0f, max_offset()); }

// Takes the rectangle as placed, without the scroll. In an area at y 100 and 200 high, scrolled to
// 0, a rectangle at y 350 and 40 high has its top at 250 and its end at 290, so the area scrolls
// to 90. One already in view moves nothing.
void ScrollArea::reveal(const Rect& content_rect) {
    const float top = content_rect.y - rect().y;
    if (top < offset()) {
        scroll_to(top);
    } else if (top + content_rect.h > offset() + rect().h) {
        scroll_to(top + content_rect.h - rect().h);
    }
}

float ScrollArea::natural_width(platform::Canvas& canvas) const {
    return std::max(width.min, content_.natural_width(canvas) + SCROLLBAR_ROOM);
}

float ScrollArea::natural_height(platform::Canvas&, float) const {
    return std::max(height.min, SCROLL_AREA_MIN_HEIGHT);
}

void ScrollArea::place(platform::Canvas& canvas, Rect rect) {
    Widget::place(canvas, rect);
    const float w = std::max(0.0f, rect.w - SCROLLBAR_ROOM);
    content_.place(canvas, {rect.x, rect.y, w, content_.natural_height(canvas, w)});
}

void ScrollArea::draw(const DrawState& state) const {
    const float shift = offset();
    const Rect seen = intersection(state.visible, rect());
    DrawState inside = state;
    // Children compare their unscrolled rectangles with the visible part, so it moves down by the
    // same amount the drawing moves up. Left as it was, lines scrolled into view would be skipped
    // as unseen.
    inside.visible = {seen.x, seen.y + shift, seen.w, seen.h};
    // A line or button scrolled partly out shows cut at the area's edge.
    state.canvas.push_clip(rect());
    state.canvas.push();
    state.canvas.translate(0, -shift);
    content_.draw(inside);
    state.canvas.pop();
    state.canvas.pop_clip();

    // Content that fits needs no bar, and leaving here also keeps the division by max_offset()
    // below from dividing by zero.
    if (max_offset() <= 0) return;
    // The bar keeps a pixel inside the area, where its rounded ends blend.
    const Theme& theme = state.theme;
    const float top = rect().y + 1;
    const float view = rect().h - 2;
    // The thumb takes the share of the bar that the view takes of the content: a view of 198 over
    // a content of 800 gives about 49. Very long content stops at the minimum, so the thumb stays
    // visible.
    const float thumb_h = std::max(MIN_THUMB_HEIGHT, view * view / content_.rect().h);
    const float thumb_y = top + (view - thumb_h) * (shift / max_offset());
    const float x = rect().right() - SCROLLBAR_WIDTH - 1;
    state.canvas.rounded_box({x, top, SCROLLBAR_WIDTH, view}, SCROLLBAR_WIDTH / 2, theme.field(), theme.field(), 1);
    state.canvas.rounded_box({x, thumb_y, SCROLLBAR_WIDTH, thumb_h}, SCROLLBAR_WIDTH / 2, theme.accent, theme.accent, 1);
}

// What takes taps or drags inside gets them; a drag anywhere else scrolls.
Widget* ScrollArea::hit(Vec2 point) {
    if (!rect().contains(point)) return nullptr;
    // The reverse of the shift in draw(): a point on the screen lies further down in the content
    // by the offset.
    if (Widget* inner = content_.hit({point.x, point.y + offset()})) return inner;
    return this;
}

KeyUse ScrollArea::key(Ui&, platform::Key key) {
    using platform::Key;
    const float before = offset();
    switch (key) {
        case Key::up: scroll_by(-KEY_SCROLL); break;
        case Key::down: scroll_by(KEY_SCROLL); break;
        case Key::page_up: scroll_by(-rect().h); break;
        case Key::page_down: scroll_by(rect().h); break;
        default: return KeyUse::ignored;
    }
    // An arrow that moved nothing is reported as ignored, which leaves it free for moving the
    // focus. The page keys count as used even at an end.
    return offset() != before || key == Key::page_up || key == Key::page_down ? KeyUse::used : KeyUse::ignored;
}

void ScrollArea::for_each_child(const std::function<void(Widget&)>& visit) { content_.for_each_child(visit); }

void ScrollArea::adopt(std::unique_ptr<Widget> child) {
    content_.adopt(std::move(child));
}

void ScrollArea::release(Widget& child) {
    content_.release(child);
}

}  // namespace batu::widgets
