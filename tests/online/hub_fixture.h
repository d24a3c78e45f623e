// A headless game with its player hub, for the hub's tests: signed in or
// out from a stored session, sections opened and their widgets used through
// the game's own input handler, replies waited for as the app polls them.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "online/player_portal.h"
#include "support/headless_game.h"
#include "support/hub_driver.h"
#include "widgets/utf8.h"

namespace batu::testing {

// The account of a stored session, as the backend sent it.
inline constexpr const char* STORED_SESSION =
    R"({"token": "t0k3n", "user": {"id": 7, "username": "batu", "country": "TR", "completed_chapters": [1]}})";

inline GameOptions hub_options(const std::string& language, bool signed_in) {
    GameOptions options;
    options.files["language.txt"] = language;
    if (signed_in) options.files["player-session.json"] = STORED_SESSION;
    return options;
}

struct Hub : HeadlessGame {
    explicit Hub(const std::string& language = "tr", bool signed_in = false)
        : HeadlessGame(hub_options(language, signed_in)) {}
    explicit Hub(GameOptions options) : HeadlessGame(std::move(options)) {}

    PlayerPortal& portal() { return game().hub(); }

    // Opens a section and draws it, so its widgets have their places.
    void open(const std::string& section, bool play_after = false) {
        portal().open(section, play_after);
        draw();
    }

    Vec2 centre(widgets::WidgetId id) {
        draw();
        const Rect r = hub_rect(game(), id).value_or(Rect{});
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // A point `share` of the way along a widget, at its middle height.
    Vec2 along(widgets::WidgetId id, float share) {
        draw();
        const Rect r = hub_rect(game(), id).value_or(Rect{});
        return {r.x + r.w * share, r.y + r.h / 2};
    }

    const widgets::TextField* field(const std::string& placeholder) {
        for (const auto* f : hub_widgets<widgets::TextField>(game()))
            if (f->placeholder() == placeholder) return f;
        return nullptr;
    }
    // Clicks into the field, clears it and types, as a player at a keyboard does.
    bool fill(const std::string& placeholder, const std::string& text) {
        const auto* f = field(placeholder);
        if (!f) return false;
        click(centre(f->id()));
        tap_key(platform::Key::end);
        for (size_t left = widgets::count_chars(f->text()); left > 0; --left) tap_key(platform::Key::backspace);
        for (size_t at = 0; at < text.size();) {
            size_t end = std::min(text.size(), at + 24);
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
            type_text(text.substr(at, end - at));
            at = end;
        }
        return true;
    }
    bool shows(const std::string& text) {
        const auto texts = hub_texts(game());
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Steps and polls the network, as the app's frames do, until `done` or the time runs out.
    bool wait_until(const std::function<bool()>& done, double seconds = 20) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            poll_network();
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool wait_for_replies(double seconds = 20) {
        return wait_until([this] { return portal().client.requests_in_flight() == 0; }, seconds);
    }
};

}  // namespace batu::testing
