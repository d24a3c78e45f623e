// Reading the player's small JSON files defensively: anything that is not a
// JSON object reads as absent, and members of the wrong type give defaults.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_parse.h"
#include "platform/files.h"

namespace batu {


// The file's JSON object, or nothing when missing, unreadable or not an object.
std::optional<nlohmann::json> read_json_object(const platform::Files& files, const std::string& name);
// Same for text already in memory (a network reply, a hand-over string).
std::optional<nlohmann::json> parse_json_object(const std::string& text);

std::string text_member(const nlohmann::json& object, const char* key, const std::string& fallback);
double number_member(const nlohmann::json& object, const char* key, double fallback);
bool bool_member(const nlohmann::json& object, const char* key, bool fallback);

// A whole number at the start of the text, after blanks; anything else is 0.
int leading_integer(const std::string& text);
std::string trimmed(const std::string& text);

}  // namespace batu
