// The running program as the game sees it: its arguments, what kind of
// device it runs on, the build's project settings, requests to change scene
// and the hand-over store that survives a scene change.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace batu::platform {

struct Features {
    bool android = false;
    bool ios = false;
    bool web = false;
    bool touch_screen = false;
};

// Project settings, fixed by the build.
struct ProjectSettings {
    bool four_chapters = true;
    bool five_chapters = true;
    std::string version = "1.0.0";
    int version_code = 1;
    // The maker's backend, the whole address before "?action=".
    std::string backend_address;
    // The update manifest and the phone package on the maker's web server.
    std::string update_manifest_address;
    std::string update_package_address;
};

// Where the page the game runs in was served from; empty off the web.
struct PageAddress {
    std::string host;    // "localhost"
    std::string origin;  // "http://localhost:8000"
};

class Process {
public:
    Process(std::vector<std::string> arguments, Features features, ProjectSettings settings,
            std::map<std::string, std::string> query = {}, PageAddress page = {});

    // The settings the build was made with, and the features of this machine.
    static ProjectSettings build_settings();
    static Features detect_features();
    // The query parameters of the page the game runs in; empty off the web.
    static std::map<std::string, std::string> page_query();
    // "?a=1&b=x%20y" as {a: 1, b: "x y"}; the leading "?" is optional.
    static std::map<std::string, std::string> parse_query(const std::string& search);
    // The host and origin of the page the game runs in; empty off the web.
    static PageAddress page_address();

    const std::vector<std::string>& arguments() const { return arguments_; }
    bool has_argument(const std::string& arg) const;
    const Features& features() const { return features_; }
    const ProjectSettings& settings() const { return settings_; }

    // The page address's query parameters on the web; empty elsewhere.
    std::optional<std::string> query_parameter(const std::string& name) const;
    const PageAddress& page() const { return page_; }
    // A variable of the environment the game was started in; never in the browser.
    std::optional<std::string> environment(const std::string& name) const;

    // A scene change asked for during a step; the app carries it out after it.
    void request_scene(const std::string& scene);
    std::optional<std::string> take_scene_request();

    // Hand-over store: records put by a leaving scene, read once by the next.
    void hand_over(const std::string& key, nlohmann::json record);
    std::optional<nlohmann::json> take_hand_over(const std::string& key);
    bool has_hand_over(const std::string& key) const;

    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

private:
    std::vector<std::string> arguments_;
    Features features_;
    ProjectSettings settings_;
    std::map<std::string, std::string> query_;
    PageAddress page_;
    std::optional<std::string> scene_request_;
    std::map<std::string, nlohmann::json> hand_over_;
    bool quit_requested_ = false;
};

}  // namespace batu::platform
