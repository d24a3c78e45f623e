/*
 * Loads the list of country codes from a JSON file into a set, skipping entries that are not text
 * or are empty.
 */
#include "server/countries.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace batu::server {

std::optional<Countries> Countries::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // With false as the last argument a malformed text throws nothing but gives a discarded value,
    // which is not an array.
    const nlohmann::json list = nlohmann::json::parse(text.str(), nullptr, false);
    if (!list.is_array()) return std::nullopt;
    Countries countries;
    for (const auto& code : list)
        if (code.is_string() && !code.get<std::string>().empty()) countries.codes_.insert(code.get<std::string>());
    if (countries.codes_.empty()) return std::nullopt;
    return countries;
}

}  // namespace batu::server
