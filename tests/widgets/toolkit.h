// A widget toolkit on the headless platform: a software canvas with the
// game's font, and input made as real platform events, run through the same
// conversion the window uses, then handed to the toolkit.
#pragma once

#include <string>

#include "core/chapter_numbers.h"
#include "core/forest.h"
#include "platform/headless.h"
#include "widgets/ui.h"

namespace batu::widgets {

inline Theme game_theme() { return Theme(INK, CREAM, GOLD, chapter_numbers(1).mint); }

struct Toolkit {
    platform::Headless headless;
    Ui ui{game_theme()};

    platform::Canvas& canvas() { return headless.canvas(); }

    // One frame: drawn over the hub's own backdrop colour.
    void draw() {
        canvas().begin_frame(Color::hex(0x20203f));
        ui.draw(canvas());
        canvas().flush();
    }
    void deliver() {
        for (const platform::InputEvent& event : headless.events()) ui.handle(event);
    }

    Rect where(WidgetId id) const { return ui.screen_rect(id).value_or(Rect{}); }
    template <class W>
    Vec2 centre(Handle<W> handle) const {
        const Rect r = where(handle.id);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    void touch(Vec2 at, bool down, int finger = 0) {
        headless.touch(at, finger, down);
        deliver();
    }
    void tap(Vec2 at, int finger = 0) {
        touch(at, true, finger);
        touch(at, false, finger);
    }
    void click(Vec2 at, bool from_touch = false, int button = 1) {
        headless.mouse_move(at, from_touch);
        headless.mouse_button(at, true, button, from_touch);
        headless.mouse_button(at, false, button, from_touch);
        deliver();
    }
    void mouse_move(Vec2 at) {
        headless.mouse_move(at);
        deliver();
    }
    // A finger from `from` to `to` in `moves` even moves, one frame each.
    void drag(Vec2 from, Vec2 to, int moves = 8, bool lift = true, int finger = 0) {
        touch(from, true, finger);
        for (int i = 1; i <= moves; ++i) {
            const float t = float(i) / float(moves);
            headless.touch_move(from + (to - from) * t, finger);
            deliver();
            ui.step(STEP_DT);
        }
        if (lift) touch(to, false, finger);
    }
    void key(platform::Key key) {
        headless.key(key, true);
        headless.key(key, false);
        deliver();
    }
    void hold(platform::Key key, bool down) {
        headless.key(key, down);
        deliver();
    }
    void pad(platform::PadButton button) {
        headless.pad_button(0, button, true);
        headless.pad_button(0, button, false);
        deliver();
    }
    void type(const std::string& text) {
        headless.text(text);
        deliver();
    }
    void wheel(Vec2 at, float notches) {
        headless.mouse_move(at);
        headless.wheel(notches);
        deliver();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) ui.step(STEP_DT);
    }
};

}  // namespace batu::widgets
