/*
 * Drives a game without a window by turning a test's calls into platform events and fixed steps.
 * An input method gives its event to headless_, then deliver() passes what events() returns to the
 * game before the call ends, so the game has handled it without a step. Time moves separately,
 * through step() or step_only(). Clicking by name depends on drawing: tap_button() reads
 * game_->buttons as the last draw left them, while tap_hub() draws first.
 */
#include "headless_game.h"

#include <cmath>

#include "hub_driver.h"

namespace batu::testing {

namespace {
platform::HeadlessOptions headless_options(const GameOptions& options) {
    platform::HeadlessOptions out;
    out.arguments = options.arguments;
    out.features = options.features;
    out.settings = options.settings;
    out.query = options.query;
    out.page = options.page;
    return out;
}
}  // namespace

// The game node with a test's own world in place of the chapter layout, and
// a note of every section the player hub is asked to open.
class LaidOutForest : public Forest {
public:
    LaidOutForest(platform::Platform platform, std::function<void(Forest&)> layout,
                  std::vector<std::string>& hub_openings)
        : Forest(platform), layout_(std::move(layout)), hub_openings_(hub_openings) {
        // Runs in this constructor because virtual calls made while Forest's own is running do not
        // reach the overrides below. By now layout_ and hub_openings_ are set, so those overrides
        // can use them.
        start_up();
    }

    void _open_hub(const std::string& section) override {
        hub_openings_.push_back(section);
        Forest::_open_hub(section);
    }

protected:
    void _lay_out_chapter() override {
        if (layout_) {
            layout_(*this);
        } else {
            Forest::_lay_out_chapter();
        }
    }

private:
    std::function<void(Forest&)> layout_;
    // Refers to HeadlessGame's list, which is declared before game_ there and so outlives this
    // object.
    std::vector<std::string>& hub_openings_;
};

void flat_ground(Forest& game) { game.platforms.push_back({0, Forest::GROUND_TOP, game.WORLD_END, 100}); }

// The small subtraction absorbs float error: a quotient of 3.00001 becomes 2.99991 and gives 3
// steps, where a bare ceil would give 4. A quotient of 3.5 still gives 4.
int steps_for(float seconds) { return int(std::ceil(seconds / STEP_DT - 1e-4f)); }

HeadlessGame::HeadlessGame(GameOptions options) : headless_(headless_options(options)) {
    // Files go in before the game is made, because its constructor already runs start_up().
    for (const auto& [name, text] : options.files) headless_.files().write_text(name, text);
    game_ = std::make_unique<LaidOutForest>(headless_.platform(), options.layout, hub_openings_);
    draw();
}

void HeadlessGame::step(int n) {
    // The draw pass only reads the game, so drawing once after the last of
    // several steps shows what the app would show; it keeps long runs quick.
    bool redraw = false;
    for (int i = 0; i < n; ++i) {
        // Keeps the last step's answer alone: an earlier true is dropped, and an n of zero draws
        // nothing.
        redraw = game_->step();
        headless_.audio().update();
    }
    if (redraw) draw();
}

void HeadlessGame::step_seconds(float seconds) { step(steps_for(seconds)); }

void HeadlessGame::step_only() {
    game_->step();
    headless_.audio().update();
}

void HeadlessGame::deliver() {
    for (const auto& event : headless_.events()) game_->handle(event);
}

void HeadlessGame::press(platform::Key key) {
    headless_.key(key, true);
    deliver();
}

void HeadlessGame::release(platform::Key key) {
    headless_.key(key, false);
    deliver();
}

void HeadlessGame::tap_key(platform::Key key) {
    press(key);
    release(key);
}

void HeadlessGame::mouse(Vec2 at, bool down, bool from_touch) {
    headless_.mouse_button(at, down, 1, from_touch);
    deliver();
}

void HeadlessGame::click(Vec2 at, bool from_touch) {
    // The press is handled before the release is made, with no step in between.
    mouse(at, true, from_touch);
    mouse(at, false, from_touch);
}

void HeadlessGame::touch(Vec2 at, int finger, bool down) {
    headless_.touch(at, finger, down);
    deliver();
}

void HeadlessGame::drag(Vec2 at, int finger) {
    headless_.touch_move(at, finger);
    deliver();
}

void HeadlessGame::type_text(const std::string& utf8) {
    headless_.text(utf8);
    deliver();
}

void HeadlessGame::wheel(Vec2 at, float notches) {
    // The wheel call carries no position, so the pointer is moved first and both go out in one
    // delivery.
    headless_.mouse_move(at);
    headless_.wheel(notches);
    deliver();
}

void HeadlessGame::lose_focus() {
    headless_.focus_lost();
    deliver();
}

void HeadlessGame::pad(platform::PadButton button, bool down, int pad) {
    headless_.pad_button(pad, button, down);
    deliver();
}

void HeadlessGame::stick(platform::PadAxis axis, float value, int pad) {
    headless_.pad_axis(pad, axis, value);
    deliver();
}

void HeadlessGame::unplug(int pad) {
    headless_.pad_removed(pad);
    deliver();
}

bool HeadlessGame::tap_button(const std::string& key) {
    for (const auto& [name, rect] : game_->buttons) {
        if (name != key) continue;
        // A rect at (100, 40) sized 60 by 20 is clicked at (130, 50). The loop must end here,
        // since handling the click may change the buttons being walked.
        click({rect.x + rect.w / 2, rect.y + rect.h / 2});
        return true;
    }
    return false;
}

bool HeadlessGame::tap_hub(const std::string& title) {
    draw();
    if (!game_->hub_visible()) return false;
    const widgets::Button* button = hub_button(*game_, title);
    const auto rect = button ? hub_rect(*game_, button->id()) : std::nullopt;
    if (!rect) return false;
    click({rect->x + rect->w / 2, rect->y + rect->h / 2});
    return true;
}

bool HeadlessGame::play_as_guest() {
    // The hub may be in either language; the second title is tried when the first gave no click.
    return tap_hub("Misafir oyna · sıralamaya katılmaz") || tap_hub("Play as guest · no ranking");
}

void HeadlessGame::poll_network() { headless_.http().poll(); }

void HeadlessGame::draw() {
    headless_.canvas().begin_frame();
    game_->draw(headless_.canvas());
    headless_.canvas().flush();
}

bool HeadlessGame::screenshot(const std::string& path) { return headless_.canvas().save_png(path); }

}  // namespace batu::testing
