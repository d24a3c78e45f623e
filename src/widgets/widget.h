// The base of every widget: where layout put it, how it wants to be sized in
// its row or column, how it draws, and which kind of pointer or key input it
// takes. Widgets are owned by their container; everything outside the
// toolkit reaches them through handles (see ui.h), never by pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/input_event.h"
#include "widgets/theme.h"

namespace batu::widgets {

class Ui;
class Widget;

using WidgetId = uint64_t;

// A widget's name for code that must not hold it: looking it up after the
// widget is gone gives nothing.
template <class W>
struct Handle {
    WidgetId id = 0;
    explicit operator bool() const { return id != 0; }
};

// How a widget claims room along a side of its parent.
enum class Fit : uint8_t { natural, fixed, stretch };

struct Size {
    Fit fit = Fit::natural;
    float value = 0;  // pixels when fixed; share of the spare room when stretching
    float min = 0;

    static Size natural(float min = 0) { return {Fit::natural, 0, min}; }
    static Size fixed(float pixels) { return {Fit::fixed, pixels, pixels}; }
    static Size stretch(float weight = 1, float min = 0) { return {Fit::stretch, weight, min}; }
};

// Where a widget narrower than its room sits, and how texts are set.
enum class Align : uint8_t { start, center, end };

struct Insets {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    static Insets all(float n) { return {n, n, n, n}; }
    static Insets sides(float horizontal, float vertical) { return {horizontal, vertical, horizontal, vertical}; }
};

// A rounded panel behind a container.
struct Panel {
    Color fill;
    Color border;
    float radius = 12;
    float border_width = 2;
};

// Everything a draw call reads besides the widget itself.
struct DrawState {
    platform::Canvas& canvas;
    const Theme& theme;
    WidgetId focused = 0;  // drawn as focused only while focus is shown
    WidgetId hovered = 0;
    WidgetId pressed = 0;
    float clock = 0;  // seconds, for the caret's blink
    // What can be seen, in the coordinates widgets are placed in: inside a
    // scroll area, its window on the content. What lies wholly outside is
    // skipped; the canvas's clip cuts what lies partly outside.
    Rect visible;
};

// What the toolkit does with a pointer that lands on a widget.
enum class PointerRole : uint8_t {
    none,    // passes through to what lies beneath
    tap,     // pressed by a tap or click released on it
    drag,    // follows the pointer from the moment it lands (sliders)
    scroll,  // drags scroll it (scroll areas, and what they hold that ignores the pointer)
};

// How a focused widget reacts to a key: used it, or left it for moving the focus.
enum class KeyUse : uint8_t { ignored, used };

bool wholly_inside(const Rect& outer, const Rect& inner);

class Widget {
public:
    virtual ~Widget() = default;
    Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    WidgetId id() const { return id_; }
    Widget* parent() const { return parent_; }
    // Where the last layout put it, in the coordinates of what holds it
    // (scroll areas move their content as a whole).
    const Rect& rect() const { return rect_; }

    Size width = Size::stretch();
    Size height = Size::natural();
    Align align = Align::start;  // across the container, when narrower than it

    // Layout: the width wanted with everything on one line, and the height
    // needed at a given width. `place` keeps the final rectangle.
    virtual float natural_width(platform::Canvas& canvas) const;
    virtual float natural_height(platform::Canvas& canvas, float width) const;
    virtual void place(platform::Canvas& canvas, Rect rect);
    // Widgets that keep measured text let it go when the canvas measures
    // differently (the window changed size).
    virtual void forget_measures() {}

    virtual void draw(const DrawState& state) const = 0;

    // Input.
    virtual bool focusable() const { return false; }
    virtual PointerRole pointer_role() const { return PointerRole::none; }
    // The innermost widget at `point` (in this widget's coordinates) that
    // takes the pointer, or null.
    virtual Widget* hit(Vec2 point);
    virtual void tap(Ui& ui, bool by_touch);
    virtual void drag_to(Ui& ui, Vec2 point);
    virtual KeyUse key(Ui& ui, platform::Key key);
    virtual void type(Ui& ui, std::string_view text);

    // Containers: their children in order, and adopting a new one.
    virtual void for_each_child(const std::function<void(Widget&)>& visit);
    virtual bool accepts_children() const { return false; }
    virtual void adopt(std::unique_ptr<Widget> child);
    virtual void release(Widget& child);
    // The offset of this widget's content against its own rectangle (scroll areas).
    virtual float content_offset() const { return 0; }

private:
    friend class Ui;
    WidgetId id_ = 0;
    Widget* parent_ = nullptr;
    Rect rect_;
};

}  // namespace batu::widgets
