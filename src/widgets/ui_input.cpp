// How the toolkit takes the game's input events: pointers (mouse and touch),
// keys, a controller, typed text and the wheel.
#include <algorithm>
#include <cmath>

#include "widgets/ui.h"

namespace batu::widgets {

using platform::InputEvent;
using platform::Key;
using platform::PadAxis;
using platform::PadButton;

namespace {

constexpr int MOUSE_FINGER = -1;
// A pointer that moves this far is dragging, no longer tapping.
constexpr float TAP_SLOP = 10;
constexpr float WHEEL_PIXELS = 48;
// A flick coasts on, slowing by this much each second, until it is slow.
constexpr float COAST_FRICTION = 4.5f;
// In pixels per second. A flick let go at 900 falls to 20 after ln(45) / 4.5, about 0.85 seconds,
// having travelled about 196 pixels.
constexpr float COAST_STOP_SPEED = 20;
constexpr float DRAG_SPEED_SMOOTHING = 0.5f;
// The stick moves the focus once per push past this, and again only after
// coming back near the middle.
constexpr float STICK_PUSH = 0.6f;
constexpr float STICK_CENTRED = 0.3f;
// Spatial navigation: a widget off to the side counts as this much further;
// edges this close count as touching.
constexpr float SIDEWAYS_PENALTY = 2;
constexpr float EDGE_TOLERANCE = 2;

bool is_shift(Key key) { return key == Key::left_shift || key == Key::right_shift; }
bool is_ctrl(Key key) { return key == Key::left_ctrl || key == Key::right_ctrl; }

bool is_edit_shortcut(Key key) { return key == Key::a || key == Key::c || key == Key::x || key == Key::v; }

bool is_activation(Key key) { return key == Key::enter || key == Key::keypad_enter || key == Key::space; }

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Parents come before their children, and siblings keep their container's order; step_focus() and
// the ties in move_focus() rely on this order.
void collect_focusable(Widget& widget, std::vector<Widget*>& chain) {
    if (widget.focusable()) chain.push_back(&widget);
    widget.for_each_child([&](Widget& child) { collect_focusable(child, chain); });
}

}  // namespace

void Ui::handle(const InputEvent& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::key_down:
            if (is_shift(event.key)) {
                shift_held_ = true;
            } else if (is_ctrl(event.key)) {
                ctrl_held_ = true;
            } else {
                focus_visible_ = true;
                on_key(event.key, event.repeat);
            }
            break;
        case Type::key_up:
            if (is_shift(event.key)) shift_held_ = false;
            if (is_ctrl(event.key)) ctrl_held_ = false;
            break;
        case Type::text_input:
            if (TextField* field = focused_field()) field->type(*this, event.text);
            break;
        case Type::mouse_down:
            if (!event.from_touch && event.mouse_button == 1) pointer_down(event.position, MOUSE_FINGER, false);
            break;
        case Type::mouse_up:
            if (!event.from_touch && event.mouse_button == 1) pointer_up(event.position, MOUSE_FINGER);
            break;
        case Type::mouse_move:
            // Leaves mouse_ alone on touches, since wheel() scrolls whatever lies under that
            // position.
            if (event.from_touch) break;
            mouse_ = event.position;
            focus_visible_ = false;
            hover(event.position);
            pointer_move(event.position, MOUSE_FINGER);
            break;
        case Type::mouse_wheel:
            if (!event.from_touch) wheel(event.wheel);
            break;
        case Type::touch_down: pointer_down(event.position, event.finger, true); break;
        case Type::touch_move: pointer_move(event.position, event.finger); break;
        case Type::touch_up: pointer_up(event.position, event.finger); break;
        case Type::pad_down:
            focus_visible_ = true;
            on_pad(event.pad_button);
            break;
        case Type::pad_axis: on_stick(event.pad_axis, event.axis_value); break;
        case Type::focus_lost:
            // The press is dropped without a tap: a release that still arrives finds no press_ and
            // returns. The modifiers are cleared because their key_up may go to another window.
            press_.reset();
            shift_held_ = false;
            ctrl_held_ = false;
            break;
        default: break;
    }
    // Runs after the switch, when no case still holds a widget pointer that deferred work could
    // leave dangling.
    run_later();
    sync_text_input();
}

// First measures the speed of a drag in progress, then moves an area that is coasting.
// pointer_up() joins the two by copying drag_speed_ into coast_speed_.
void Ui::step(float dt) {
    clock_ += dt;
    if (press_ && press_->dragging && dt > 0) {
        // Ten pixels in 0.02 seconds is 500 a second, so drag_speed_ goes from 0 to 250. A finger
        // held still adds nothing and halves the speed each step, so lifting after a pause barely
        // coasts.
        drag_speed_ += (dragged_since_step_ / dt - drag_speed_) * DRAG_SPEED_SMOOTHING;
        dragged_since_step_ = 0;
    }
    auto* area = dynamic_cast<ScrollArea*>(find(coasting_));
    if (!area) {
        coasting_ = 0;
        return;
    }
    const float before = area->offset();
    area->scroll_by(coast_speed_ * dt);
    // The exponential makes the slowing independent of the frame rate: two steps of 0.01 seconds
    // multiply the speed by the same 0.914 as one of 0.02.
    coast_speed_ *= std::exp(-COAST_FRICTION * dt);
    if (std::fabs(coast_speed_) < COAST_STOP_SPEED || area->offset() == before) coasting_ = 0;
}

// --- keys and controllers ---------------------------------------------------

void Ui::on_key(Key key, bool repeat) {
    // An open list takes the key before Escape, shortcuts and the focused widget are considered.
    // Repeats of Enter and Space are dropped, so a key still held cannot choose an entry, while
    // held arrows run on.
    if (Chooser* chooser = chooser_open()) {
        if (!repeat || !is_activation(key)) on_list_key(*chooser, key);
        return;
    }
    if (key == Key::escape) {
        if (!repeat) on_escape();
        return;
    }
    // A paste goes in as typing the text would.
    if (ctrl_held_ && is_edit_shortcut(key)) {
        if (TextField* field = focused_field(); field && in_active_layer(*field)) field->shortcut(*this, key);
        return;
    }
    Widget* widget = find(focused());
    if (widget && in_active_layer(*widget)) {
        // Holding Enter must not press a button over and over; other keys that get here do repeat,
        // Backspace and the arrows among them.
        if (repeat && is_activation(key)) return;
        if (widget->key(*this, key) == KeyUse::used) return;
    }
    switch (key) {
        case Key::tab: step_focus(shift_held_ ? -1 : 1); break;
        case Key::up:
        case Key::down:
        case Key::left:
        case Key::right: move_focus(key); break;
        default: break;
    }
}

void Ui::on_list_key(Chooser& chooser, Key key) {
    switch (key) {
        case Key::up: chooser.move_highlight(-1); break;
        case Key::down: chooser.move_highlight(1); break;
        case Key::page_up: chooser.move_highlight(-int(LIST_VISIBLE_ENTRIES)); break;
        case Key::page_down: chooser.move_highlight(int(LIST_VISIBLE_ENTRIES)); break;
        case Key::enter:
        case Key::keypad_enter:
        case Key::space:
            chooser.choose(*this, chooser.highlighted());
            open_list_ = 0;
            break;
        case Key::escape:
        case Key::tab: open_list_ = 0; break;
        default: break;
    }
}

// Undoes one thing per press, from the top down: the on-screen keyboard, then the last dialog,
// then on_back. on_key() has already dealt with an open list.
void Ui::on_escape() {
    if (keyboard_.visible()) {
        keyboard_.hide();
    } else if (!dialogs_.empty()) {
        Dialog& dialog = *dialogs_.back();
        if (Button* cancel = dialog.cancel_button()) {
            cancel->tap(*this, false);
        } else {
            close_dialog(dialog.id());
        }
    } else if (on_back) {
        later(on_back);
    }
}

void Ui::on_pad(PadButton button) {
    // The pad is translated to keys with repeat false, so it shares the whole path of on_key():
    // the south button chooses in an open list and otherwise reaches the focused widget as Enter.
    switch (button) {
        case PadButton::dpad_up: on_key(Key::up, false); break;
        case PadButton::dpad_down: on_key(Key::down, false); break;
        case PadButton::dpad_left: on_key(Key::left, false); break;
        case PadButton::dpad_right: on_key(Key::right, false); break;
        case PadButton::south: on_key(Key::enter, false); break;
        case PadButton::east: on_key(Key::escape, false); break;
        default: break;
    }
}

void Ui::on_stick(PadAxis axis, float value) {
    if (axis != PadAxis::left_x && axis != PadAxis::left_y) return;
    bool& centred = stick_centred_[axis == PadAxis::left_x ? 0 : 1];
    if (std::fabs(value) < STICK_CENTRED) {
        centred = true;
        return;
    }
    // After centring, readings of 0.5, 0.7, 0.9, 0.4 and 0.7 move the focus once, at the first
    // 0.7; a reading below 0.3 has to come before the next move.
    if (!centred || std::fabs(value) < STICK_PUSH) return;
    centred = false;
    focus_visible_ = true;
    if (axis == PadAxis::left_x) {
        on_key(value < 0 ? Key::left : Key::right, false);
    } else {
        on_key(value < 0 ? Key::up : Key::down, false);
    }
}

// --- focus ------------------------------------------------------------------

std::vector<Widget*> Ui::focus_chain() const {
    std::vector<Widget*> chain;
    collect_focusable(active_layer(), chain);
    return chain;
}

void Ui::focus(WidgetId id) {
    Widget* widget = find(id);
    if (!widget || !widget->focusable() || !in_active_layer(*widget)) return;
    set_focus(widget);
    reveal(*widget);
    sync_text_input();
}

void Ui::set_focus(Widget* widget) {
    const WidgetId id = widget ? widget->id() : 0;
    // One id names the open list, so focusing another widget closes it, while focusing its own
    // chooser keeps it open.
    if (open_list_ != 0 && open_list_ != id) open_list_ = 0;
    focused_ = id;
    // A visible keyboard follows the focus, changing its kind for the new field or hiding when
    // there is none; a hidden one is not brought up here.
    if (!keyboard_.visible()) return;
    if (const TextField* field = focused_field()) {
        keyboard_.show(field->keyboard_kind());
    } else {
        keyboard_.hide();
    }
}

void Ui::reveal(Widget& widget) {
    if (ScrollArea* area = scroll_area_around(widget)) area->reveal(widget.rect());
}

void Ui::step_focus(int by) {
    const std::vector<Widget*> chain = focus_chain();
    if (chain.empty()) return;
    const auto n = int(chain.size());
    const auto at = std::find(chain.begin(), chain.end(), find(focused()));
    // When nothing in the chain is focused, Tab starts at the first widget and Shift+Tab at the
    // last. Adding n keeps the index from going negative, as C++ remainders take the sign of the
    // left side: with n = 4, from 0 by -1 gives -1, then 3.
    const int next = at == chain.end() ? (by > 0 ? 0 : n - 1) : ((int(at - chain.begin()) + by) % n + n) % n;
    set_focus(chain[size_t(next)]);
    reveal(*chain[size_t(next)]);
}

// The arrows go to the nearest focusable widget wholly that way: left and
// right within the row, up and down counting one beside the current one's
// extent as further by how far it is off. Among equals the first in reading
// order wins, so down from a wide field goes to the first button below.
void Ui::move_focus(Key key) {
    const std::vector<Widget*> chain = focus_chain();
    Widget* current = find(focused());
    if (!current || std::find(chain.begin(), chain.end(), current) == chain.end()) {
        if (!chain.empty()) {
            set_focus(chain.front());
            reveal(*chain.front());
        }
        return;
    }
    // Screen rectangles, since rect() is relative to the scroll area's content and could not be
    // compared across areas.
    const Rect from = *screen_rect(current->id());
    Widget* best = nullptr;
    float best_score = 0;
    for (Widget* candidate : chain) {
        if (candidate == current) continue;
        const Rect to = *screen_rect(candidate->id());
        float ahead = 0, sideways = 0;
        switch (key) {
            case Key::up: ahead = from.y - to.bottom(); break;
            case Key::down: ahead = to.y - from.bottom(); break;
            case Key::left: ahead = from.x - to.right(); break;
            default: ahead = to.x - from.right(); break;
        }
        // ahead is the gap between facing edges. From a bottom edge at 100, a widget starting at
        // 99 gives -1 and counts; one at 97 gives -3 and is passed over.
        if (ahead < -EDGE_TOLERANCE) continue;
        if (key == Key::up || key == Key::down) {
            sideways = std::max({0.0f, from.x - to.right(), to.x - from.right()});
        } else {
            // Left and right keep to the row.
            sideways = std::max({0.0f, from.y - to.bottom(), to.y - from.bottom()});
            if (sideways > 0) continue;
        }
        // Going down, a widget 60 pixels below scores 60, while one 20 below but 25 off to the
        // side scores 20 + 2 * 25 = 70 and loses.
        const float score = std::max(0.0f, ahead) + SIDEWAYS_PENALTY * sideways;
        // A later widget must win by more than 2: a 39 after a 40 leaves the earlier one in place.
        if (!best || score < best_score - EDGE_TOLERANCE) {
            best = candidate;
            best_score = score;
        }
    }
    if (!best) return;
    set_focus(best);
    reveal(*best);
}

// --- pointers ---------------------------------------------------------------

void Ui::show_keyboard() {
    if (const TextField* field = focused_field()) keyboard_.show(field->keyboard_kind());
}

void Ui::open_list(Chooser& chooser) {
    if (chooser.entries().empty()) return;
    open_list_ = chooser.id();
    chooser.open_list();
    keyboard_.hide();
}

void Ui::hover(Vec2 at) {
    hovered_ = 0;
    if (chooser_open()) return;
    if (keyboard_.visible() && keyboard_.area().contains(at)) return;
    const Widget* widget = active_layer().hit(at);
    if (widget && widget->pointer_role() != PointerRole::scroll) hovered_ = widget->id();
}

void Ui::pointer_down(Vec2 at, int finger, bool touch) {
    if (press_) return;  // one pointer at a time; other fingers are ignored
    focus_visible_ = false;
    coasting_ = 0;
    Press press{.finger = finger, .touch = touch, .start = at, .last = at};
    if (keyboard_.visible() && keyboard_.area().contains(at)) {
        press.on = Press::On::keyboard_key;
        press.key = keyboard_.key_at(at);
        press_ = press;
        // Returning before set_focus() keeps the focus on the field the key types into.
        return;
    }
    if (Chooser* chooser = chooser_open()) {
        // A tap beside the open list closes it and does nothing else.
        if (chooser->list_rect(chooser_anchor(*chooser)).contains(at)) {
            press.on = Press::On::list;
            press.widget = chooser->id();
            press.start_offset = chooser->list_offset();
            press_ = press;
        } else {
            // No press_ is stored, so this pointer's moves and release go unheeded.
            open_list_ = 0;
        }
        return;
    }
    // A finger on nothing still holds the pointer until it lifts.
    press_ = press;
    Widget* widget = active_layer().hit(at);
    // Landing on empty space, a scroll area or a widget that takes no focus clears the focus,
    // which also hides the keyboard.
    set_focus(widget && widget->focusable() && widget->pointer_role() != PointerRole::scroll ? widget : nullptr);
    if (!widget) return;
    press_->widget = widget->id();
    // y gains the scroll around the widget, turning a screen point into one that matches the
    // widget's rect().
    if (widget->pointer_role() == PointerRole::drag) widget->drag_to(*this, {at.x, at.y + scroll_shift(*widget)});
    if (auto* field = dynamic_cast<TextField*>(widget); field && !touch) field->point_at(at.x, shift_held_);
    if (auto* area = dynamic_cast<ScrollArea*>(widget)) scroll_press(*area, at);
}

// Hands the press to the area, either as it lands or when pointer_move() takes it from a button.
// Start point and offset are kept as a pair, from which each later offset is worked out.
void Ui::scroll_press(ScrollArea& area, Vec2 at) {
    press_->widget = area.id();
    press_->start = at;
    press_->start_offset = area.offset();
    drag_speed_ = 0;
    dragged_since_step_ = 0;
}

void Ui::pointer_move(Vec2 at, int finger) {
    if (!press_ || press_->finger != finger) return;
    Press& press = *press_;
    const Vec2 moved = at - press.start;
    const float step_y = at.y - press.last.y;
    press.last = at;
    // A move of (6, 8) has length 10 and is still a tap; (6, 9) is about 10.8 and drags.
    const bool far = length(moved) > TAP_SLOP;
    if (press.on == Press::On::keyboard_key) return;
    if (press.on == Press::On::list) {
        auto* chooser = dynamic_cast<Chooser*>(find(press.widget));
        if (!chooser) return;
        // Once dragging, the press stays so: coming back to the start does not turn it into a tap
        // again.
        press.dragging = press.dragging || far;
        // scroll_list() takes a difference: with a start offset of 50, a finger 30 pixels up and
        // the list now at 70, it gets 50 + 30 - 70 = 10.
        if (press.dragging) chooser->scroll_list(press.start_offset - moved.y - chooser->list_offset());
        return;
    }
    Widget* widget = find(press.widget);
    if (!widget) return;
    // The mouse selects in a field; a finger on one scrolls what holds it.
    if (auto* field = dynamic_cast<TextField*>(widget); field && !press.touch) {
        field->point_at(at.x, true);
        return;
    }
    switch (widget->pointer_role()) {
        case PointerRole::drag: widget->drag_to(*this, {at.x, at.y + scroll_shift(*widget)}); break;
        case PointerRole::tap:
            // A finger that moves off a button inside a scroll area scrolls it instead.
            if (ScrollArea* area = scroll_area_around(*widget); far && area) {
                const Vec2 start = press.start;
                // press is a reference to *press_, so start_offset below is the one scroll_press()
                // has just set. Landing at y 300 and now at 288, with the area at 100, it scrolls
                // to 112. The area now owns the press, so lifting no longer taps the button.
                scroll_press(*area, start);
                press.dragging = true;
                area->scroll_to(press.start_offset - moved.y);
                // scroll_press() zeroed the sum, so the whole move counts here, not only step_y.
                dragged_since_step_ -= moved.y;
            }
            break;
        case PointerRole::scroll:
            press.dragging = press.dragging || far;
            if (press.dragging) {
                // The cast is unchecked: only a ScrollArea may report the scroll role.
                static_cast<ScrollArea*>(widget)->scroll_to(press.start_offset - moved.y);
                dragged_since_step_ -= step_y;
            }
            break;
        case PointerRole::none: break;
    }
}

void Ui::pointer_up(Vec2 at, int finger) {
    if (!press_ || press_->finger != finger) return;
    const Press press = *press_;
    // Reset before anything is tapped, so code run by the tap finds no press under way.
    press_.reset();
    switch (press.on) {
        case Press::On::keyboard_key:
            // A key counts only when released on the one it was pressed on; sliding off cancels
            // it.
            if (press.key && keyboard_.key_at(at) && keyboard_.key_at(at)->rect == press.key->rect)
                press_keyboard_key(*press.key);
            return;
        case Press::On::list:
            if (auto* chooser = dynamic_cast<Chooser*>(find(press.widget)); chooser && !press.dragging) {
                if (const auto entry = chooser->entry_at(chooser_anchor(*chooser), at)) {
                    chooser->choose(*this, *entry);
                    open_list_ = 0;
                }
            }
            return;
        case Press::On::widget: break;
    }
    // Found again by id, since the widget may have been removed while it was held.
    Widget* widget = find(press.widget);
    if (!widget) return;
    if (widget->pointer_role() == PointerRole::tap && screen_rect(widget->id())->contains(at)) {
        widget->tap(*this, press.touch);
    } else if (widget->pointer_role() == PointerRole::scroll && press.dragging) {
        coasting_ = widget->id();
        coast_speed_ = drag_speed_;
    }
}

void Ui::wheel(float notches) {
    coasting_ = 0;
    if (Chooser* chooser = chooser_open()) {
        if (chooser->list_rect(chooser_anchor(*chooser)).contains(mouse_))
            chooser->scroll_list(-notches * LIST_ENTRY_HEIGHT);
        return;
    }
    Widget* widget = active_layer().hit(mouse_);
    if (!widget) return;
    auto* area = dynamic_cast<ScrollArea*>(widget);
    if (!area) area = scroll_area_around(*widget);
    if (area) area->scroll_by(-notches * WHEEL_PIXELS);
}

void Ui::press_keyboard_key(const OnScreenKeyboard::Key& key) {
    using Action = OnScreenKeyboard::Action;
    TextField* field = focused_field();
    if (!field) return;
    switch (key.action) {
        case Action::type:
            field->type(*this, keyboard_.typed(key));
            keyboard_.after_typing();
            break;
        case Action::space: field->type(*this, " "); break;
        case Action::backspace: field->key(*this, Key::backspace); break;
        case Action::shift: keyboard_.toggle_shift(); break;
        case Action::symbols: keyboard_.show_symbols(true); break;
        case Action::letters: keyboard_.show_symbols(false); break;
        case Action::enter:
            // Hidden first, so that what the field does on Enter can still bring the keyboard
            // back.
            keyboard_.hide();
            field->key(*this, Key::enter);
            break;
        case Action::hide: keyboard_.hide(); break;
    }
}

}  // namespace batu::widgets
