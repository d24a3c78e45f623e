/*
 * Turns a request path into a file below one root folder, and a file name into its Content-Type.
 * The constructor stores the folder's canonical path; if that fails, root_ stays empty and
 * resolve() finds nothing. Requests are checked twice: as text before the disk is touched, and
 * again as a canonical path once links have been followed.
 */
#include "server/static_files.h"

#include <filesystem>
#include <system_error>

namespace batu::server {

namespace fs = std::filesystem;

namespace {
struct MimeType {
    const char* extension;
    const char* type;
};

constexpr MimeType MIME_TYPES[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".apk", "application/vnd.android.package-archive"},
    {".data", "application/octet-stream"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".mp3", "audio/mpeg"},
    {".txt", "text/plain; charset=utf-8"},
};

// Every part a plain name: no "..", no ".hidden", no empty run of slashes
// that could make a path absolute.
bool plain_parts(const std::string& relative) {
    // A NUL would cut the path short in the system's C calls, and a backslash separates folders on
    // Windows, so splitting at "/" alone would miss both.
    if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    // The test is <=, so that a trailing slash counts as an empty last part: "a/" comes back with
    // start 2 and size 2, finds "" and is refused.
    while (start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        const std::string part = relative.substr(start, slash - start);
        if (part.empty() || part.front() == '.') return false;
        start = slash + 1;
    }
    return true;
}
}  // namespace

StaticFiles::StaticFiles(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    const fs::path canonical = fs::canonical(folder, ec);
    if (!ec && fs::is_directory(canonical, ec)) root_ = canonical.string();
}

std::optional<std::string> StaticFiles::resolve(const std::string& request_path) const {
    if (!enabled() || request_path.empty() || request_path.front() != '/') return std::nullopt;
    std::string relative = request_path.substr(1);
    if (relative.empty()) relative = ROOT_PAGE;
    if (!plain_parts(relative)) return std::nullopt;
    std::error_code ec;
    // A link inside the folder may not lead out of it.
    const fs::path file = fs::canonical(fs::path(root_) / relative, ec);
    if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
    const std::string resolved = file.string();
    // The added slash keeps out sibling folders that share the prefix: with the root /srv/web,
    // /srv/web2/x would pass without it.
    if (!resolved.starts_with(root_ + "/")) return std::nullopt;
    return resolved;
}

const char* mime_type(const std::string& path) {
    for (const MimeType& mime : MIME_TYPES)
        if (path.ends_with(mime.extension)) return mime.type;
    return "application/octet-stream";
}

}  // namespace batu::server
