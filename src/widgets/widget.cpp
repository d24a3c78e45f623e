/*
 * Defaults for a widget that overrides nothing: it asks for its minimum size, keeps the rectangle
 * it is placed in, and ignores pointers, keys and children.
 */
#include "widgets/widget.h"

namespace batu::widgets {

// Shared edges count as inside, so a rectangle is wholly inside itself.
bool wholly_inside(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

float Widget::natural_width(platform::Canvas&) const { return width.min; }

float Widget::natural_height(platform::Canvas&, float) const { return height.min; }

void Widget::place(platform::Canvas&, Rect rect) {
    rect_ = rect;
}

Widget* Widget::hit(Vec2 point) {
    return pointer_role() != PointerRole::none && rect_.contains(point) ? this : nullptr;
}

void Widget::tap(Ui&, bool) {}

void Widget::drag_to(Ui&, Vec2) {}

KeyUse Widget::key(Ui&, platform::Key) { return KeyUse::ignored; }

void Widget::type(Ui&, std::string_view) {}

void Widget::for_each_child(const std::function<void(Widget&)>&) {}

// The child is destroyed with the parameter.
void Widget::adopt(std::unique_ptr<Widget>) {}

void Widget::release(Widget&) {}

}  // namespace batu::widgets
