// Rows and columns: children side by side or stacked, with spacing and
// padding, each child fixed, natural or stretching along the main direction
// and aligned across it. A column can carry a rounded panel behind it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "widgets/widget.h"

namespace batu::widgets {

class Box : public Widget {
public:
    enum class Direction : uint8_t { row, column };
    explicit Box(Direction direction) : direction_(direction) {}

    float spacing = 8;
    Insets padding;
    // Where the children sit along the main direction when none stretches.
    Align justify = Align::start;
    std::optional<Panel> panel;

    Direction direction() const { return direction_; }
    size_t child_count() const { return children_.size(); }

    float natural_width(platform::Canvas& canvas) const override;
    float natural_height(platform::Canvas& canvas, float width) const override;
    void place(platform::Canvas& canvas, Rect rect) override;
    void draw(const DrawState& state) const override;
    Widget* hit(Vec2 point) override;

    void for_each_child(const std::function<void(Widget&)>& visit) override;
    bool accepts_children() const override { return true; }
    void adopt(std::unique_ptr<Widget> child) override;
    void release(Widget& child) override;

private:
    // Lengths of the children along the main direction inside `inner`.
    std::vector<float> main_lengths(platform::Canvas& canvas, Rect inner) const;
    float cross_length(platform::Canvas& canvas, const Widget& child, float room, float main_length) const;

    Direction direction_;
    std::vector<std::unique_ptr<Widget>> children_;
};

class Row : public Box {
public:
    Row() : Box(Direction::row) { height = Size::natural(); }
};

class Column : public Box {
public:
    Column() : Box(Direction::column) {}
};

}  // namespace batu::widgets
