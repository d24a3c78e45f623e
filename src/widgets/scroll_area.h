// A scroll area: its content (a column of any widgets) moves under a
// dragging finger or mouse and the wheel, coasts a little after a flick, and
// is cut at the area's edges. While focused, Up/Down and Page Up/Down scroll
// it; at either end the arrows move the focus on.
#pragma once

#include <memory>

#include "widgets/box.h"

namespace batu::widgets {

inline constexpr float SCROLL_AREA_MIN_HEIGHT = 120;

class ScrollArea : public Widget {
public:
    ScrollArea();

    float offset() const;
    float max_offset() const;
    float content_height() const { return content_.rect().h; }
    // Scrolls by `pixels` (positive shows what lies further down), held to the content.
    void scroll_by(float pixels);
    void scroll_to(float offset);
    // Scrolls as little as needed for `content_rect` (content coordinates) to show whole.
    void reveal(const Rect& content_rect);
    Box& content() { return content_; }

    float natural_width(platform::Canvas& canvas) const override;
    float natural_height(platform::Canvas& canvas, float width) const override;
    void place(platform::Canvas& canvas, Rect rect) override;
    void draw(const DrawState& state) const override;

    bool focusable() const override { return max_offset() > 0; }
    PointerRole pointer_role() const override { return PointerRole::scroll; }
    Widget* hit(Vec2 point) override;
    KeyUse key(Ui& ui, platform::Key key) override;

    void for_each_child(const std::function<void(Widget&)>& visit) override;
    bool accepts_children() const override { return true; }
    void adopt(std::unique_ptr<Widget> child) override;
    void release(Widget& child) override;
    float content_offset() const override { return offset(); }

private:
    Column content_;
    float offset_ = 0;
};

}  // namespace batu::widgets
