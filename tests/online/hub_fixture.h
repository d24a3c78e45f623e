// A headless game with its player hub, for the hub's tests: signed in or
// out from a stored session, sections opened and their widgets used through
// the game's own input handler.
#pragma once

#include <string>

#include "online/player_portal.h"
#include "support/headless_game.h"
#include "support/hub_driver.h"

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
};

}  // namespace batu::testing
