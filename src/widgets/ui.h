// The toolkit's owner of widgets: a base layer (a column in a frame) and
// modal dialogs over it, fed the game's input events and drawn through the
// canvas. Code outside the toolkit holds handles, so a reply that arrives
// after its widgets were removed finds nothing (get() gives null) and adding
// to a removed container adds nothing.
//
// Input: a tap or click released on a button presses it; a drag scrolls what
// it started on; mouse events made up from touches are ignored, as the game's
// input handler does. Tab/Shift+Tab and the arrows (a controller's d-pad or
// left stick) move a focus that shows only once a key or controller button
// was used; Ctrl+A, C, X and V select, copy, cut and paste in the focused
// field, and a mouse drag over it selects; Enter/Space (south) press,
// Escape (east) closes the open list,
// the on-screen keyboard or the top dialog, and otherwise calls on_back.
//
// Callbacks run after the event that caused them has been handled, so a
// callback may clear or rebuild everything. The draw pass changes no widget
// state: it lays the widgets out (where each lands, for the canvas's text
// metrics) and fields note where their text went, as the game's draw pass
// fills its button registry, and input is hit-tested against the last drawn
// frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "widgets/box.h"
#include "widgets/button.h"
#include "widgets/chooser.h"
#include "widgets/dialog.h"
#include "widgets/keyboard.h"
#include "widgets/label.h"
#include "widgets/rich_text.h"
#include "widgets/scroll_area.h"
#include "widgets/slider.h"
#include "widgets/text_field.h"

namespace batu::widgets {

class Ui {
public:
    explicit Ui(Theme theme);
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    const Theme& theme() const { return theme_; }
    void set_theme(Theme theme) { theme_ = theme; }

    // The base layer: a column filling `frame` (the whole canvas until set),
    // with `shade` over the canvas beneath it when not transparent.
    Handle<Column> root() const { return {root_->id()}; }
    void set_frame(Rect frame);
    void set_shade(Color shade) { shade_ = shade; }

    // A new widget at the end of a row, column, scroll area or dialog part;
    // an empty handle when the parent is gone or holds no children.
    template <class W, class P, class... Args>
    Handle<W> add(Handle<P> parent, Args&&... args) {
        auto widget = std::make_unique<W>(std::forward<Args>(args)...);
        const WidgetId id = adopt(parent.id, std::move(widget));
        return {id};
    }

    template <class W>
    W* get(Handle<W> handle) {
        return dynamic_cast<W*>(find(handle.id));
    }
    template <class W>
    const W* get(Handle<W> handle) const {
        return dynamic_cast<const W*>(find(handle.id));
    }
    bool contains(WidgetId id) const { return widgets_.count(id) > 0; }

    // Removes a widget with everything inside it (a dialog is closed).
    void remove(WidgetId id);
    // Everything but the empty root goes: widgets, dialogs, focus, open lists.
    void clear();

    Handle<Dialog> open_dialog(const DialogSetup& setup);
    Handle<Button> add_dialog_button(Handle<Dialog> dialog, DialogButton button);
    void close_dialog(WidgetId dialog);
    bool dialog_open() const { return !dialogs_.empty(); }
    Handle<Dialog> top_dialog() const;

    void handle(const platform::InputEvent& event);
    // Advances the caret's blink and a scroll area's coasting after a flick.
    void step(float dt);
    void draw(platform::Canvas& canvas) const;

    // Focus.
    void focus(WidgetId id);
    WidgetId focused() const;
    bool focus_visible() const { return focus_visible_; }
    // Called (after the event) by Escape or a controller's east button when
    // there is nothing of the toolkit's own to close.
    std::function<void()> on_back;

    // Where a widget was drawn on the canvas by the last draw pass.
    std::optional<Rect> screen_rect(WidgetId id) const;

    const OnScreenKeyboard& keyboard() const { return keyboard_; }
    // Whether typed text is asked of the platform (a field has the focus and
    // the on-screen keyboard is not up).
    bool text_input_on() const { return text_input_on_; }
    const Chooser* open_chooser() const;

    // Whether a Shift key is held, for widgets that extend what they select.
    bool shift_held() const { return shift_held_; }
    // For widgets, while they handle input: runs `action` after the event.
    void later(std::function<void()> action);
    void show_keyboard();
    void open_list(Chooser& chooser);

private:
    // A pointer pressed down and not yet released: on a widget, a keyboard
    // key or the open list.
    struct Press {
        enum class On : uint8_t { widget, keyboard_key, list } on = On::widget;
        WidgetId widget = 0;
        int finger = 0;
        bool touch = false;
        Vec2 start;
        Vec2 last;
        bool dragging = false;
        float start_offset = 0;
        std::optional<OnScreenKeyboard::Key> key;
    };

    Widget* find(WidgetId id) const;
    WidgetId adopt(WidgetId parent, std::unique_ptr<Widget> widget);
    void enroll(Widget& widget, Widget* parent);
    void forget(Widget& widget);
    Widget& active_layer() const;
    std::vector<Widget*> focus_chain() const;
    bool in_active_layer(const Widget& widget) const;
    // Widgets inside scroll areas: content coordinates against the canvas.
    float scroll_shift(const Widget& widget) const;
    ScrollArea* scroll_area_around(const Widget& widget) const;
    TextField* focused_field() const;
    Chooser* chooser_open() const;
    Rect chooser_anchor(const Chooser& chooser) const;

    void on_key(platform::Key key, bool repeat);
    void on_pad(platform::PadButton button);
    void on_stick(platform::PadAxis axis, float value);
    void on_list_key(Chooser& chooser, platform::Key key);
    void on_escape();
    void move_focus(platform::Key key);
    void step_focus(int by);
    void set_focus(Widget* widget);
    void reveal(Widget& widget);
    void press_keyboard_key(const OnScreenKeyboard::Key& key);

    void pointer_down(Vec2 at, int finger, bool touch);
    void pointer_move(Vec2 at, int finger);
    void pointer_up(Vec2 at, int finger);
    void wheel(float notches);
    void hover(Vec2 at);
    void scroll_press(ScrollArea& area, Vec2 at);

    void run_later();
    void sync_text_input();
    void ensure_layout(platform::Canvas& canvas) const;
    void draw_focus(platform::Canvas& canvas) const;

    Theme theme_;
    std::unique_ptr<Column> root_;
    std::vector<std::unique_ptr<Dialog>> dialogs_;
    std::unordered_map<WidgetId, Widget*> widgets_;
    WidgetId next_id_ = 1;
    Rect frame_;
    Color shade_ = BLACK.with_alpha(0);

    WidgetId focused_ = 0;
    bool focus_visible_ = false;
    // The focus of each layer beneath an open dialog, given back when it closes.
    std::vector<WidgetId> focus_beneath_;
    bool shift_held_ = false;
    bool ctrl_held_ = false;
    bool stick_centred_[2] = {true, true};

    std::optional<Press> press_;
    WidgetId hovered_ = 0;
    Vec2 mouse_{-1, -1};
    WidgetId open_list_ = 0;
    OnScreenKeyboard keyboard_;
    bool text_input_on_ = false;

    // Coasting after a flick: the area and its speed in pixels per second.
    WidgetId coasting_ = 0;
    float coast_speed_ = 0;
    float drag_speed_ = 0;
    float dragged_since_step_ = 0;

    float clock_ = 0;
    std::vector<std::function<void()>> later_;

    // The text metrics the widgets' kept measures belong to.
    mutable float laid_out_metrics_ = -1;
};

}  // namespace batu::widgets
