#include "server/countries.h"

#include <fstream>
#include <sstream>

#include "src/core/json_parse.h"

namespace batu::server {

std::optional<Countries> Countries::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    const auto list = parse_json(text.str());
    if (!list || !list->is_array()) return std::nullopt;
    Countries countries;
    for (const auto& code : *list)
        if (code.is_string() && !code.get<std::string>().empty()) countries.codes_.insert(code.get<std::string>());
    if (countries.codes_.empty()) return std::nullopt;
    return countries;
}

}  // namespace batu::server
