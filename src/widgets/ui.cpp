/*
 * Owns the base column and a stack of dialogs, and finds widgets by id through a map of plain
 * pointers. Adding enrolls a widget in that map and removing must forget it and its children
 * before they are destroyed, so that an old id finds nothing. The topmost dialog, or the root
 * without one, is the active layer, and focus_beneath_ holds one saved focus for each open dialog.
 * Changes to focus or dialogs end in sync_text_input, which keeps the platform's text input in
 * step. draw lays everything out first, then paints from the bottom layer up.
 */
#include "widgets/ui.h"

#include <algorithm>

namespace batu::widgets {

namespace {

constexpr Rect WHOLE_CANVAS{0, 0, float(platform::CANVAS_WIDTH), float(platform::CANVAS_HEIGHT)};

constexpr float DIALOG_RADIUS = 16;
constexpr float DIALOG_SPACING = 12;
constexpr float PROGRESS_SPACING = 18;
constexpr Insets DIALOG_PADDING{24, 18, 24, 18};
constexpr float DIALOG_TITLE_SIZE = 22;
constexpr float DIALOG_BUTTON_WIDTH = 130;
constexpr float FOCUS_RING_GROWTH = 4;
constexpr float FOCUS_RING_RADIUS = 12;
constexpr float FOCUS_RING_WIDTH = 3;

// Text is measured at the canvas's raster scale: when this probe measures
// differently, the window changed size and every line is broken anew.
constexpr std::string_view METRICS_PROBE = "Ağ";
constexpr float METRICS_PROBE_SIZE = 100;

// Reaches the widget and everything beneath it, as each one keeps measures of its own.
void forget_measures(Widget& widget) {
    widget.forget_measures();
    widget.for_each_child([](Widget& child) { forget_measures(child); });
}

}  // namespace

Ui::Ui(Theme theme) : theme_(theme), root_(std::make_unique<Column>()), frame_(WHOLE_CANVAS) {
    // The root gets its id here, which lets root() hand out a working handle at once.
    enroll(*root_, nullptr);
}

Ui::~Ui() {
    if (text_input_on_) platform::stop_text_input();
}

void Ui::set_frame(Rect frame) { frame_ = frame; }

Widget* Ui::find(WidgetId id) const {
    const auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

void Ui::enroll(Widget& widget, Widget* parent) {
    // Ids count up from 1 and are not handed out again after a removal, so an old handle cannot
    // reach a newer widget; 0 is left to mean none.
    widget.id_ = next_id_++;
    widget.parent_ = parent;
    widgets_[widget.id_] = &widget;
}

// Only takes the widgets out of the map and destroys nothing. It walks the children, so it has to
// run while they still exist.
void Ui::forget(Widget& widget) {
    widget.for_each_child([this](Widget& child) { forget(child); });
    widgets_.erase(widget.id_);
}

WidgetId Ui::adopt(WidgetId parent_id, std::unique_ptr<Widget> widget) {
    Widget* parent = find(parent_id);
    // On this return `widget` still owns the new widget, which is destroyed with it; the 0 becomes
    // the caller's empty handle.
    if (!parent || !parent->accepts_children()) return 0;
    Widget& child = *widget;
    parent->adopt(std::move(widget));
    enroll(child, parent);
    return child.id();
}

void Ui::remove(WidgetId id) {
    Widget* widget = find(id);
    if (!widget || widget == root_.get()) return;
    // The root was ruled out above, so a widget without a parent is a dialog.
    if (!widget->parent()) {
        close_dialog(id);
        return;
    }
    // A dialog's parts go with the dialog, never alone.
    const Widget* top = widget;
    while (top->parent()) top = top->parent();
    // A dialog keeps plain pointers to its parts, such as its title and buttons, and these would
    // dangle if a part were removed by itself.
    if (top != root_.get()) return;
    forget(*widget);
    widget->parent()->release(*widget);
    // If the focused field was removed, focused() now gives 0 and text input has to stop.
    sync_text_input();
}

void Ui::clear() {
    for (const auto& dialog : dialogs_) forget(*dialog);
    dialogs_.clear();
    focus_beneath_.clear();
    // The children are gathered first, because releasing one changes the list that for_each_child
    // walks.
    std::vector<Widget*> children;
    root_->for_each_child([&](Widget& child) { children.push_back(&child); });
    for (Widget* child : children) {
        forget(*child);
        root_->release(*child);
    }
    focused_ = 0;
    press_.reset();
    hovered_ = 0;
    open_list_ = 0;
    coasting_ = 0;
    keyboard_.hide();
    sync_text_input();
}

Handle<Dialog> Ui::open_dialog(const DialogSetup& setup) {
    auto owned = std::make_unique<Dialog>(setup);
    Dialog& dialog = *owned;
    // Enrolled and stacked before its parts are added, since add finds its parent by id.
    enroll(dialog, nullptr);
    dialogs_.push_back(std::move(owned));
    dialog.panel = Panel{theme_.panel(), theme_.accent, DIALOG_RADIUS, 2};
    dialog.padding = DIALOG_PADDING;
    dialog.spacing = DIALOG_SPACING;
    const Handle<Dialog> handle{dialog.id()};

    dialog.title_ = get(add<Label>(handle, setup.title,
                                   TextStyle{.size = DIALOG_TITLE_SIZE, .color = theme_.gold,
                                             .weight = platform::FontWeight::bold}));
    dialog.text_ = get(add<Label>(handle, setup.text));
    if (setup.progress) {
        const Handle<Column> progress = add<Column>(handle);
        get(progress)->spacing = PROGRESS_SPACING;
        dialog.status_ = get(add<Label>(progress));
        dialog.progress_ = get(add<ProgressBar>(progress));
    }
    // The buttons keep to the bottom of the panel however long the text is.
    get(add<Column>(handle))->height = Size::stretch(1);
    const Handle<Row> buttons = add<Row>(handle);
    dialog.button_row_ = get(buttons);
    dialog.button_row_->justify = Align::end;
    dialog.button_row_->spacing = DIALOG_SPACING;
    for (const DialogButton& button : setup.buttons) add_dialog_button(handle, button);

    open_list_ = 0;
    press_.reset();
    hovered_ = 0;
    keyboard_.hide();
    // Pushed once for each dialog, so the entry at an index is the focus that was in use just
    // beneath the dialog at that index. close_dialog depends on the two lists keeping step.
    focus_beneath_.push_back(focused_);
    // The first button takes the focus; without buttons it is cleared, so that keys do not go on
    // to a widget beneath the dialog.
    focused_ = dialog.buttons_.empty() ? 0 : dialog.buttons_.front()->id();
    sync_text_input();
    return handle;
}

Handle<Button> Ui::add_dialog_button(Handle<Dialog> handle, DialogButton button) {
    Dialog* dialog = get(handle);
    if (!dialog) return {};
    // Holds the dialog's id instead of a pointer, so a press after the dialog has gone closes
    // nothing. Closing comes before the action, so a dialog opened by the action lands on the
    // layer beneath and saves the focus given back there.
    auto press = [this, id = handle.id, action = std::move(button.action), closes = button.closes] {
        if (closes) close_dialog(id);
        if (action) action();
    };
    // The first button added gets the primary look. The focus is not touched here, so a button
    // added later to an open dialog does not take it.
    const auto look = dialog->buttons_.empty() ? Button::Look::primary : Button::Look::normal;
    const Handle<Button> added = add<Button>(Handle<Row>{dialog->button_row_->id()}, button.title, press, look);
    Button* made = get(added);
    made->width = Size::natural(DIALOG_BUTTON_WIDTH);
    dialog->buttons_.push_back(made);
    return added;
}

void Ui::close_dialog(WidgetId id) {
    const auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const auto& d) { return d->id() == id; });
    if (it == dialogs_.end()) return;
    const auto index = size_t(it - dialogs_.begin());
    const bool top = index + 1 == dialogs_.size();
    forget(**it);
    dialogs_.erase(it);
    if (top) {
        // The saved widget may have been removed in the meantime; focused() then reports 0.
        focused_ = focus_beneath_[index];
        focus_beneath_.erase(focus_beneath_.begin() + long(index));
    } else {
        // The dialog above kept a focus inside this one; it gets this one's instead.
        focus_beneath_.erase(focus_beneath_.begin() + long(index) + 1);
    }
    press_.reset();
    sync_text_input();
}

Handle<Dialog> Ui::top_dialog() const {
    if (dialogs_.empty()) return {};
    return {dialogs_.back()->id()};
}

Widget& Ui::active_layer() const {
    if (!dialogs_.empty()) return *dialogs_.back();
    return *root_;
}

bool Ui::in_active_layer(const Widget& widget) const {
    const Widget* top = &widget;
    while (top->parent()) top = top->parent();
    return top == &active_layer();
}

// Adds up the offsets of all ancestors, so nested scroll areas work too: offsets of 40 and 15 draw
// a widget laid out at y 200 at y 145.
float Ui::scroll_shift(const Widget& widget) const {
    float shift = 0;
    for (const Widget* up = widget.parent(); up; up = up->parent()) shift += up->content_offset();
    return shift;
}

ScrollArea* Ui::scroll_area_around(const Widget& widget) const {
    for (Widget* up = widget.parent(); up; up = up->parent())
        if (auto* area = dynamic_cast<ScrollArea*>(up)) return area;
    return nullptr;
}

std::optional<Rect> Ui::screen_rect(WidgetId id) const {
    const Widget* widget = find(id);
    if (!widget) return std::nullopt;
    const Rect r = widget->rect();
    return Rect{r.x, r.y - scroll_shift(*widget), r.w, r.h};
}

// focused_ may still name a removed widget, so the id is checked on each reading instead of being
// reset on each removal.
WidgetId Ui::focused() const { return find(focused_) ? focused_ : 0; }

TextField* Ui::focused_field() const { return dynamic_cast<TextField*>(find(focused())); }

Chooser* Ui::chooser_open() const {
    auto* chooser = dynamic_cast<Chooser*>(find(open_list_));
    // A list whose chooser lies beneath a dialog counts as closed, even while open_list_ still
    // names it.
    return chooser && in_active_layer(*chooser) ? chooser : nullptr;
}

const Chooser* Ui::open_chooser() const { return chooser_open(); }

Rect Ui::chooser_anchor(const Chooser& chooser) const { return screen_rect(chooser.id()).value_or(Rect{}); }

void Ui::later(std::function<void()> action) { later_.push_back(std::move(action)); }

void Ui::run_later() {
    while (!later_.empty()) {
        std::vector<std::function<void()>> actions;
        // The batch is swapped out first, because an action may call later and grow later_ while
        // the batch is being run. What it adds runs in the next round, before this returns.
        actions.swap(later_);
        for (auto& action : actions) action();
    }
}

void Ui::sync_text_input() {
    // The keyboard types into the focused field, so it goes when there is none. This comes first
    // because `wanted` depends on whether the keyboard is up.
    if (keyboard_.visible() && !focused_field()) keyboard_.hide();
    const bool wanted = focused_field() && !keyboard_.visible();
    // The platform is told only when the state flips, so calling this after any change is
    // harmless.
    if (wanted == text_input_on_) return;
    text_input_on_ = wanted;
    if (wanted) {
        platform::start_text_input();
    } else {
        platform::stop_text_input();
    }
}

// Layout is made anew for every frame: it is a walk over a few dozen
// widgets whose texts keep their measures, so any change to a widget's
// sizes or texts shows at once without being announced.
void Ui::ensure_layout(platform::Canvas& canvas) const {
    const float metrics = canvas.measure_text(METRICS_PROBE, METRICS_PROBE_SIZE);
    // The kept value starts at -1, so the first draw also clears the measures. An exact comparison
    // will do, as the same probe at the same scale measures the same.
    if (metrics != laid_out_metrics_) {
        forget_measures(*root_);
        for (const auto& dialog : dialogs_) forget_measures(*dialog);
        laid_out_metrics_ = metrics;
    }
    root_->place(canvas, frame_);
    for (const auto& dialog : dialogs_) {
        // A dialog grows rather than cut off what it holds.
        const Vec2 size{dialog->size().x, std::max(dialog->size().y, dialog->natural_height(canvas, dialog->size().x))};
        // Centred at its grown height: on a 960 x 540 canvas a 400 x 300 dialog that needs 340
        // gets x (960 - 400) / 2 = 280 and y (540 - 340) / 2 = 100.
        dialog->place(canvas, {(WHOLE_CANVAS.w - size.x) / 2, (WHOLE_CANVAS.h - size.y) / 2, size.x, size.y});
    }
}

void Ui::draw(platform::Canvas& canvas) const {
    ensure_layout(canvas);
    // Once a press has become a drag it no longer counts as pressing, so a button does not look
    // pressed while the finger scrolls.
    const bool pressing = press_ && press_->on == Press::On::widget && !press_->dragging;
    const DrawState state{.canvas = canvas,
                          .theme = theme_,
                          .focused = focused(),
                          .hovered = hovered_,
                          .pressed = pressing ? press_->widget : 0,
                          .clock = clock_,
                          .visible = WHOLE_CANVAS};
    if (shade_.a > 0) canvas.rect(WHOLE_CANVAS, shade_);
    root_->draw(state);
    for (const auto& dialog : dialogs_) {
        // The shade is laid down before each dialog, so it also dims the dialogs further down and
        // only the top one stays at full strength.
        canvas.rect(WHOLE_CANVAS, theme_.shade());
        dialog->draw(state);
    }
    draw_focus(canvas);
    // The open list and the keyboard come after all layers and the focus ring, as they must lie
    // over whatever is beneath them. The list is drawn from the chooser's place on the canvas,
    // with scrolling taken off.
    if (const Chooser* chooser = chooser_open()) chooser->draw_list(state, chooser_anchor(*chooser));
    if (const TextField* field = focused_field(); field && keyboard_.visible()) {
        const bool on_key = press_ && press_->on == Press::On::keyboard_key;
        keyboard_.draw(state, *field, on_key ? press_->key : std::nullopt);
    }
}

// The focus ring shows only once keys or a controller are in use, and only
// around a widget wholly in view.
void Ui::draw_focus(platform::Canvas& canvas) const {
    const Widget* widget = find(focused());
    if (!focus_visible_ || !widget) return;
    const Rect ring = screen_rect(widget->id())->grown(FOCUS_RING_GROWTH);
    for (const Widget* up = widget->parent(); up; up = up->parent()) {
        if (!dynamic_cast<const ScrollArea*>(up)) continue;
        const std::optional<Rect> area = screen_rect(up->id());
        // Every scroll area around the widget has to contain the ring. The area is grown by the
        // same amount as the ring, so a widget flush with the area's edge still counts as in view.
        if (!wholly_inside(area->grown(FOCUS_RING_GROWTH), ring)) return;
    }
    // An ink line inside the gold keeps the ring apart from a gold button.
    canvas.rounded_box(ring, FOCUS_RING_RADIUS, BLACK.with_alpha(0), theme_.gold, FOCUS_RING_WIDTH);
    canvas.rounded_box(ring.grown(-FOCUS_RING_WIDTH + 0.5f), FOCUS_RING_RADIUS - 2, BLACK.with_alpha(0), theme_.ink, 1.5f);
}

}  // namespace batu::widgets
