// A game node running with no window and no sound card: a software canvas,
// the dummy audio driver and a data directory of its own. Input is given as
// real platform events, run through the same path the window uses.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/forest.h"
#include "platform/headless.h"

namespace batu::testing {

struct GameOptions {
    std::vector<std::string> arguments;
    // Files placed in the data directory before start-up.
    std::map<std::string, std::string> files;
    platform::Features features;
    platform::ProjectSettings settings;
    std::map<std::string, std::string> query;
    platform::PageAddress page;
    // Lays out the world of every run in place of the chapter's own layout.
    std::function<void(Forest&)> layout;
};

// A flat ground across the whole chapter, top at y 470.
void flat_ground(Forest& game);

class HeadlessGame {
public:
    explicit HeadlessGame(GameOptions options = {});

    Forest& game() { return *game_; }
    Forest* operator->() { return game_.get(); }
    platform::Headless& platform() { return headless_; }
    platform::Files& files() { return headless_.files(); }
    platform::Audio& audio() { return headless_.audio(); }
    platform::Canvas& canvas() { return headless_.canvas(); }

    // Runs n fixed steps, then the draw pass (which fills the button registry).
    void step(int n = 1);
    void step_seconds(float seconds);
    // One fixed step without the draw pass, for long scripted runs.
    void step_only();

    // Input, delivered to the game at once.
    void press(platform::Key key);
    void release(platform::Key key);
    void tap_key(platform::Key key);
    void click(Vec2 at, bool from_touch = false);
    void mouse(Vec2 at, bool down, bool from_touch = false);
    void touch(Vec2 at, int finger, bool down);
    void drag(Vec2 at, int finger);
    void lose_focus();
    // Text as the keyboard layout types it (at most 31 bytes at once).
    void type_text(const std::string& utf8);
    void wheel(Vec2 at, float notches);
    void pad(platform::PadButton button, bool down, int pad = 0);
    void stick(platform::PadAxis axis, float value, int pad = 0);
    void unplug(int pad = 0);
    // Finds a button the last draw pass registered and clicks its centre; false when absent.
    bool tap_button(const std::string& key);
    // Draws, then clicks the hub's button of that title where it was drawn; false when it shows none.
    bool tap_hub(const std::string& title);
    // A start asked for while signed out opens the hub's sign-in: play on as a guest.
    bool play_as_guest();
    // Hands finished network replies to the game, as the app does once a frame.
    void poll_network();
    // The sections the player hub was asked to open, oldest first.
    const std::vector<std::string>& hub_openings() const { return hub_openings_; }

    void draw();
    bool screenshot(const std::string& path);

private:
    void deliver();

    platform::Headless headless_;
    std::vector<std::string> hub_openings_;
    std::unique_ptr<Forest> game_;
};

// Seconds to whole fixed steps, rounded up.
int steps_for(float seconds);

}  // namespace batu::testing
