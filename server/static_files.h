// The browser build's files, served from one folder so that the page and the
// backend share an origin. A request names a file inside the folder or gets
// nothing: no climbing out, no hidden files, no links leading elsewhere.
#pragma once

#include <optional>
#include <string>

namespace batu::server {

class StaticFiles {
public:
    // The page the folder's root stands for.
    static constexpr const char* ROOT_PAGE = "batu.html";

    explicit StaticFiles(const std::string& folder);

    bool enabled() const { return !root_.empty(); }
    // The file a request path (already percent-decoded) names, if it is one.
    std::optional<std::string> resolve(const std::string& request_path) const;

private:
    std::string root_;  // canonical, without the final slash
};

// The Content-Type a file is sent with, by its extension.
const char* mime_type(const std::string& path);

}  // namespace batu::server
