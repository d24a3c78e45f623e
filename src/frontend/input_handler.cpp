// The input handler: every key, mouse, touch and controller event of the game
// node comes through here. Held keys and controller state are tracked first,
// so nothing sticks; then the gates decide whether the event acts at all.
// On the screens the keyboard and controllers move a focus over the buttons
// the last frame drew, press the focused one and go back; the mouse and
// fingers press buttons where they are and hide the focus.
#include <algorithm>
#include <array>
#include <optional>

#include "core/forest.h"

namespace batu {

using platform::InputEvent;
using platform::Key;
using platform::PadButton;

namespace {

constexpr float JUMP_BUFFER_SECONDS = 0.14f;

// The eight shop items, on the top-row digits 1 to 8.
constexpr std::array<const char*, 8> SHOP_ITEMS = {"flame", "cloak",       "boots",       "range",
                                                   "rapid", "double_jump", "super_magic", "flash_boots"};

// The chapter-four shop's eight cards, side by side, explain themselves on touch.
constexpr float SHOP_CARDS_TOP = 322;
constexpr float SHOP_CARDS_BOTTOM = 437;
constexpr float SHOP_CARDS_LEFT = 18;
constexpr float SHOP_CARD_PITCH = 116;

struct TouchButton {
    const char* key;
    Rect rect;
    const char* action;
};

constexpr std::array<TouchButton, 8> TOUCH_BUTTONS = {{
    {"left", {20, 424, 66, 66}, "left"},
    {"right", {164, 424, 66, 66}, "right"},
    {"up", {92, 385, 66, 66}, "up"},
    {"down", {92, 457, 66, 66}, "down"},
    {"jump", {726, 438, 90, 74}, "up"},
    {"fire", {836, 422, 100, 90}, "fire"},
    {"sprint", {724, 375, 90, 48}, "sprint"},
    {"magic", {620, 375, 90, 48}, "magic"},
}};

bool is_mouse(InputEvent::Type type) {
    return type == InputEvent::Type::mouse_down || type == InputEvent::Type::mouse_up ||
           type == InputEvent::Type::mouse_move;
}

}  // namespace

void Forest::handle(const InputEvent& event) {
    const std::optional<Direction> stick_push = gamepads_.stick_push(event);
    _track_held_input(event);
    if (is_mouse(event.type) && event.from_touch) return;
    if ((_cloud_fetching() && mode == Mode::title) || cloud_start_busy) return;
    if (hub_visible()) {
        _hand_to_hub(event);
        return;
    }
    if (update_dialog_visible() || updater_dialog_visible()) return;

    if (event.type == InputEvent::Type::key_down && !event.repeat) _handle_key_press(event.key);
    if (event.type == InputEvent::Type::pad_down) _handle_pad_press(event);
    if (stick_push && _button_screen()) _move_focus(*stick_push);
    switch (event.type) {
        case InputEvent::Type::touch_down:
            focus_shown = false;
            if (mode == Mode::shop && chapter == 4 && event.position.y >= SHOP_CARDS_TOP &&
                event.position.y <= SHOP_CARDS_BOTTOM) {
                shop_focus_item = std::clamp(int((event.position.x - SHOP_CARDS_LEFT) / SHOP_CARD_PITCH), 0, 7);
            }
            _pointer(event.position, event.finger);
            break;
        case InputEvent::Type::touch_up: touches.erase(event.finger); break;
        case InputEvent::Type::touch_move:
            if (mode == Mode::playing) {
                const std::string action = _touch_action(event.position);
                if (action.empty()) {
                    touches.erase(event.finger);
                } else {
                    touches[event.finger] = action;
                }
            }
            break;
        case InputEvent::Type::mouse_move: focus_shown = false; break;
        case InputEvent::Type::mouse_down:
            focus_shown = false;
            if (event.mouse_button == 1) _handle_mouse_press(event.position);
            break;
        case InputEvent::Type::mouse_up:
            if (event.mouse_button == 1) {
                touches.erase(MOUSE_FINGER);
                mouse_fire_held = false;
            }
            break;
        case InputEvent::Type::focus_lost:
            mouse_fire_held = false;
            touches.clear();
            break;
        default: break;
    }
}

// Key and controller state mirror the hardware whatever the gates say, so a
// key let go while input is ignored is not held forever.
void Forest::_track_held_input(const InputEvent& event) {
    if (gamepads_.handle(event)) return;
    if (event.type == InputEvent::Type::mouse_move && !event.from_touch) mouse_position = event.position;
    switch (event.type) {
        case InputEvent::Type::key_down: held_keys_.insert(event.key); break;
        case InputEvent::Type::key_up:
            held_keys_.erase(event.key);
            swallowed_keys_.erase(event.key);
            break;
        case InputEvent::Type::focus_lost:
            held_keys_.clear();
            swallowed_keys_.clear();
            gamepads_.release_all();
            break;
        default: break;
    }
}

bool Forest::_key_bound_to(Key key, const std::string& action) const {
    auto it = action_keys_.find(action);
    return it != action_keys_.end() && std::find(it->second.begin(), it->second.end(), key) != it->second.end();
}

void Forest::_handle_key_press(Key key) {
    const bool accept_key = key == Key::enter || key == Key::space;
    const std::optional<Direction> direction = key_direction(key);
    // A key that pressed something on a screen must not also fire once play resumes.
    auto swallow = [&] {
        if (held_keys_.count(key)) swallowed_keys_.insert(key);
    };
    if (mode == Mode::intro && (accept_key || key == Key::escape)) {
        _end_story();
        swallow();
    } else if (key == Key::escape) {
        if (mode == Mode::playing) {
            _pause();
            _show_focus();
        } else if (mode == Mode::paused || asking_fresh_start) {
            _go_back();
        }
    } else if (key == Key::t) {
        touch_enabled = !touch_enabled;
    } else if (key == Key::m) {
        muted = !muted;
    } else if (accept_key && _button_screen()) {
        _accept(key == Key::enter);
        swallow();
    } else if (direction && _button_screen()) {
        _move_focus(*direction);
    } else if (mode == Mode::playing && _key_bound_to(key, "up")) {
        jump_buffer = JUMP_BUFFER_SECONDS;
    } else if (mode == Mode::shop && key >= Key::digit1 && key <= Key::digit8) {
        _buy(SHOP_ITEMS[size_t(key) - size_t(Key::digit1)]);
    } else if (mode == Mode::shop && key == Key::r) {
        _try_upgrades();
    }
}

// A controller: Start answers for Enter on the title and for Escape elsewhere;
// in play the south button jumps, on a screen it presses and the east button
// goes back.
void Forest::_handle_pad_press(const InputEvent& event) {
    const PadButton button = event.pad_button;
    if (button == PadButton::start) {
        if (mode == Mode::title) {
            _accept(true);
        } else {
            _handle_key_press(Key::escape);
        }
        return;
    }
    if (mode == Mode::playing) {
        if (button == PadButton::south) jump_buffer = JUMP_BUFFER_SECONDS;
        return;
    }
    if (const std::optional<Direction> direction = pad_direction(button); direction && _button_screen()) {
        _move_focus(*direction);
    } else if (button == PadButton::east && _button_screen()) {
        _go_back();
    } else if (button == PadButton::south && mode == Mode::intro) {
        _end_story();
        gamepads_.swallow(event.pad, button);
    } else if (button == PadButton::south && _button_screen()) {
        _accept(mode == Mode::title);
        // The press must not also jump once play resumes.
        gamepads_.swallow(event.pad, button);
    }
}

// The screens whose buttons the keyboard and controllers reach.
bool Forest::_button_screen() const {
    return mode == Mode::title || mode == Mode::intro || mode == Mode::paused || mode == Mode::shop ||
           mode == Mode::complete;
}

int Forest::_screen_id() const { return int(mode) * 2 + (asking_fresh_start ? 1 : 0); }

// A screen that came up by itself (the shop at its door, the title after a
// chapter) starts with the focus hidden, so a jump or a shot that was on its
// way presses nothing there.
void Forest::_follow_screen_change() {
    if (focus_screen == _screen_id()) return;
    focus_shown = false;
    focus_key.clear();
    focus_screen = _screen_id();
}

// After a key or controller button: the focus shows on the screen it left the
// player on, at that screen's first choice when the press changed screens.
void Forest::_show_focus() {
    if (focus_screen != _screen_id()) {
        focus_key.clear();
        focus_screen = _screen_id();
    }
    focus_shown = true;
}

void Forest::_focus_on(const std::string& key) {
    focus_key = key;
    focus_screen = _screen_id();
}

const std::pair<std::string, Rect>* Forest::_focused_button() const {
    if (buttons_screen != _screen_id() || buttons.empty()) return nullptr;
    for (const std::string& wanted : {focus_key, first_choice}) {
        if (wanted.empty()) continue;
        for (const auto& entry : buttons)
            if (entry.first == wanted) return &entry;
    }
    return &buttons.front();
}

// Enter, Space or the south button. Once the focus shows it presses the
// focused button; before that Enter keeps its own shortcuts (start on the
// title, finish in the shop) and any other key only shows the focus.
void Forest::_accept(bool enter_shortcuts) {
    _follow_screen_change();
    const auto* focused = focus_shown ? _focused_button() : nullptr;
    if (focused) {
        const std::string key = focused->first;
        _press_button(key);
    } else if (enter_shortcuts && mode == Mode::title && !asking_fresh_start) {
        _start_from_title();
    } else if (enter_shortcuts && mode == Mode::shop) {
        _finish();
    }
    _show_focus();
}

// Escape on the question, or the east button: each screen's natural way back.
void Forest::_go_back() {
    _follow_screen_change();
    if (asking_fresh_start) {
        _press_button("keep");
    } else if (mode == Mode::paused) {
        _press_button("continue");
    } else if (mode == Mode::shop) {
        _press_button("try");
    } else if (mode == Mode::intro) {
        _press_button("skip");
    }
    _show_focus();
}

// The first press only shows where the focus is; later ones move it.
void Forest::_move_focus(Direction direction) {
    _follow_screen_change();
    if (focus_shown) {
        if (const auto* focused = _focused_button()) {
            const std::string next = nearest_button(buttons, focused->second, direction);
            if (!next.empty()) focus_key = next;
        }
    }
    _show_focus();
}

// A fresh run's first save replaces the one kept at the last lamp, so over a
// saved run the title asks first; keeping it leaves the file untouched.
void Forest::_start_from_title() {
    if (asking_fresh_start) return;
    if (saved && !saved->complete) {
        asking_fresh_start = true;
        _focus_on("keep");
        return;
    }
    _request_start(false);
}

void Forest::_handle_mouse_press(Vec2 q) {
    bool header_point = HUD_BUTTONS.contains(q) || !_touch_action(q).empty();
    for (const auto& [key, rect] : buttons) header_point = header_point || rect.contains(q);
    if (mode == Mode::playing && fire_scheme == "mouse" && !header_point) {
        mouse_fire_held = true;
    } else {
        _pointer(q, MOUSE_FINGER);
    }
}

std::vector<std::pair<std::string, Rect>> Forest::_touch_rects() const {
    std::vector<std::pair<std::string, Rect>> rects;
    for (const TouchButton& button : TOUCH_BUTTONS) {
        if (_touch_button_available(button.key)) rects.emplace_back(button.key, button.rect);
    }
    return rects;
}

bool Forest::_touch_button_available(const std::string& key) const {
    if (key == "sprint") return flash_boots;
    if (key == "magic") return super_magic;
    return true;
}

std::string Forest::_touch_action(Vec2 q) const {
    if (!touch_enabled) return "";
    for (const TouchButton& button : TOUCH_BUTTONS) {
        if (_touch_button_available(button.key) && button.rect.contains(q)) return button.action;
    }
    return "";
}

void Forest::_pointer(Vec2 q, int finger) {
    if (mode == Mode::playing) {
        if (PAUSE_BUTTON.contains(q)) {
            _pause();
        } else if (MUTE_BUTTON.contains(q)) {
            muted = !muted;
        } else if (const std::string action = _touch_action(q); !action.empty()) {
            touches[finger] = action;
            if (action == "up") jump_buffer = JUMP_BUFFER_SECONDS;
        }
        return;
    }
    for (const auto& [key, rect] : buttons) {
        if (rect.contains(q)) {
            _press_button(key);
            return;
        }
    }
}

void Forest::_press_button(const std::string& key) {
    static const std::set<std::string> HUB_SECTIONS = {"account", "ranking", "sound", "settings", "chapters"};
    if (key == "lang_tr" || key == "lang_en") {
        _set_language(key == "lang_tr" ? "tr" : "en");
    } else if (key == "updates") {
        _check_updates(true);
    } else if (key == "start") {
        _start_from_title();
    } else if (key == "keep") {
        asking_fresh_start = false;
        _focus_on("resume");
    } else if (key == "start_over") {
        asking_fresh_start = false;
        _request_start(false);
    } else if (key == "resume") {
        _request_start(true);
    } else if (HUB_SECTIONS.count(key)) {
        _open_hub(key);
    } else if (key == "next_chapter") {
        _continue_chapter();
    } else if (key == "castle_chapter") {
        _enter_fourth_chapter(true, false);
    } else if (key == "skip") {
        _end_story();
    } else if (key == "continue") {
        mode = Mode::playing;
    } else if (key == "menu") {
        _save();
        mode = Mode::title;
    } else if (std::find(SHOP_ITEMS.begin(), SHOP_ITEMS.end(), key) != SHOP_ITEMS.end()) {
        _buy(key);
    } else if (key == "try") {
        _try_upgrades();
    } else if (key == "finish") {
        _finish();
    } else if (key == "replay") {
        _begin_story();
    }
}

bool Forest::_action(const std::string& name) const {
    if (auto it = action_keys_.find(name); it != action_keys_.end()) {
        for (Key key : it->second)
            if (held_keys_.count(key) && !swallowed_keys_.count(key)) return true;
    }
    for (const auto& [finger, action] : touches)
        if (action == name) return true;
    if (gamepads_.held(name)) return true;
    return name == "fire" && fire_scheme == "mouse" && mouse_fire_held;
}

}  // namespace batu
