// Parsing JSON from outside (the player's files, network replies, the
// server's request bodies) with limits no real record comes near: a save is
// a few kilobytes and three levels deep. Anything past them is damaged and is
// refused before it is built, so nothing later copies or walks a value deep
// enough to run out of stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace batu {

inline constexpr size_t MAX_JSON_BYTES = size_t(1) << 20;
inline constexpr int MAX_JSON_DEPTH = 64;

// Any JSON value, or nothing when the text is not JSON or passes the limits.
inline std::optional<nlohmann::json> parse_json(const std::string& text) {
    if (text.size() > MAX_JSON_BYTES) return std::nullopt;
    bool too_deep = false;
    const nlohmann::json::parser_callback_t limit = [&too_deep](int depth, nlohmann::json::parse_event_t event,
                                                                 nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if (depth >= MAX_JSON_DEPTH && (event == Event::object_start || event == Event::array_start)) too_deep = true;
        return !too_deep;
    };
    nlohmann::json value = nlohmann::json::parse(text, limit, false);
    if (too_deep || value.is_discarded()) return std::nullopt;
    return std::optional<nlohmann::json>(std::move(value));
}

}  // namespace batu
