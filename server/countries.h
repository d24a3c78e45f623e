// The country codes a player may register with: the packaged countries.json
// that the game's hub offers, read once when the server starts.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace batu::server {

class Countries {
public:
    // The codes of a JSON array of texts; nullopt when the file is missing,
    // malformed or names no country (a server that can register nobody
    // should not start).
    static std::optional<Countries> read(const std::string& path);

    bool contains(const std::string& code) const { return codes_.count(code) > 0; }

private:
    std::set<std::string> codes_;
};

}  // namespace batu::server
