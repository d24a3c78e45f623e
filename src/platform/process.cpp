/*
 * Holds what the program was started with and passes requests between scenes. The static functions
 * gather build constants, device features and page details in the form the constructor accepts,
 * and once stored these are only read. Scene requests and handed-over records do change: one call
 * stores them, and the matching take call returns and removes them.
 */
#include "platform/process.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace batu::platform {

Process::Process(std::vector<std::string> arguments, Features features, ProjectSettings settings,
                 std::map<std::string, std::string> query, PageAddress page)
    : arguments_(std::move(arguments)),
      features_(features),
      settings_(std::move(settings)),
      query_(std::move(query)),
      page_(std::move(page)) {}

ProjectSettings Process::build_settings() {
    ProjectSettings settings;
    settings.four_chapters = BATU_FOUR_CHAPTERS;
    settings.five_chapters = BATU_FIVE_CHAPTERS;
    settings.version = BATU_VERSION;
    settings.version_code = BATU_VERSION_CODE;
    settings.backend_address = BATU_BACKEND_ADDRESS;
    settings.update_manifest_address = BATU_UPDATE_MANIFEST_ADDRESS;
    settings.update_package_address = BATU_UPDATE_PACKAGE_ADDRESS;
    return settings;
}

Features Process::detect_features() {
    Features features;
    const std::string os = SDL_GetPlatform();
    features.android = os == "Android";
    features.ios = os == "iOS";
    features.web = os == "Emscripten";
    // Counts the touch devices SDL knows at this moment; the flag does not follow later changes.
    features.touch_screen = SDL_GetNumTouchDevices() > 0;
    return features;
}

std::map<std::string, std::string> Process::page_query() {
#ifdef __EMSCRIPTEN__
    return parse_query(emscripten_run_script_string("window.location.search"));
#else
    return {};
#endif
}

PageAddress Process::page_address() {
#ifdef __EMSCRIPTEN__
    // Each answer is copied out before the next call reuses its buffer.
    PageAddress page;
    page.host = emscripten_run_script_string("window.location.hostname");
    page.origin = emscripten_run_script_string("window.location.origin");
    return page;
#else
    return {};
#endif
}

std::optional<std::string> Process::environment(const std::string& name) const {
#ifdef __EMSCRIPTEN__
    (void)name;
    return std::nullopt;
#else
    // A variable set to nothing comes back as an empty string, so callers can tell it from an
    // unset one.
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
#endif
}

namespace {
// Turns "+" into a space and "%" with two hex digits into one byte: "x%20y" gives "x y". A broken
// or cut-off escape, such as "%2" or "%zz", is kept as written.
std::string percent_decoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // The hex checks above guarantee that stoi has digits to read and so cannot throw.
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

std::map<std::string, std::string> Process::parse_query(const std::string& search) {
    std::map<std::string, std::string> query;
    size_t at = search.starts_with("?") ? 1 : 0;
    while (at < search.size()) {
        size_t end = search.find('&', at);
        if (end == std::string::npos) end = search.size();
        const std::string pair = search.substr(at, end - at);
        const size_t equals = pair.find('=');
        // Decoding comes after the split, so an escaped "&" or "=" stays inside its key or value.
        // Only the first "=" separates: "a=b=c" gives a the value "b=c".
        const std::string key = percent_decoded(pair.substr(0, equals));
        // emplace keeps the first of repeated keys, so "a=1&a=2" gives 1. A key without "=" gets
        // an empty value, and a pair with an empty key is dropped.
        if (!key.empty()) query.emplace(key, equals == std::string::npos ? "" : percent_decoded(pair.substr(equals + 1)));
        at = end + 1;
    }
    return query;
}

bool Process::has_argument(const std::string& arg) const {
    return std::find(arguments_.begin(), arguments_.end(), arg) != arguments_.end();
}

std::optional<std::string> Process::query_parameter(const std::string& name) const {
    auto it = query_.find(name);
    if (it == query_.end()) return std::nullopt;
    return it->second;
}

// Holds one request at a time; a second one before the take replaces the first.
void Process::request_scene(const std::string& scene) { scene_request_ = scene; }

std::optional<std::string> Process::take_scene_request() {
    auto request = scene_request_;
    scene_request_.reset();
    return request;
}

void Process::hand_over(const std::string& key, nlohmann::json record) { hand_over_[key] = std::move(record); }

std::optional<nlohmann::json> Process::take_hand_over(const std::string& key) {
    auto it = hand_over_.find(key);
    if (it == hand_over_.end()) return std::nullopt;
    // The record must be moved out before erase, which invalidates the iterator.
    auto record = std::move(it->second);
    hand_over_.erase(it);
    return record;
}

bool Process::has_hand_over(const std::string& key) const { return hand_over_.count(key) > 0; }

}  // namespace batu::platform
