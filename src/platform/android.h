// The few parts of the phone's system the updater needs, under their phone
// names: the package manager, the application's file provider, intents and
// activities, the user-interface thread and the API level. The desktop and
// browser builds have none of them; the phone build brings its own, and the
// tests a recording stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace batu::platform {

// The package manager's flag that asks for a package's signing certificates.
inline constexpr int GET_SIGNATURES = 64;
// The intent flag that lets the installer read the package it is shown.
inline constexpr int FLAG_GRANT_READ_URI_PERMISSION = 1;
// The first API level that asks the player to allow installs per app.
inline constexpr int API_LEVEL_INSTALL_PERMISSION = 26;

struct PackageInfo {
    std::string packageName;
    int64_t versionCode = 0;
    // Each certificate's toCharsString; nothing when the package manager gave none.
    std::optional<std::vector<std::string>> signatures;
};

struct Intent {
    std::string action;
    std::string data;  // "package:..." or a content address
    std::string type;  // empty: none
    int flags = 0;
    bool operator==(const Intent&) const = default;
};

class AndroidSystem {
public:
    virtual ~AndroidSystem() = default;

    virtual int api_level() const = 0;
    // The running application's package name.
    virtual std::string package_name() const = 0;
    // Nothing when the system raised an exception or gave no result.
    virtual std::optional<PackageInfo> getPackageInfo(const std::string& package, int flags) = 0;
    virtual std::optional<PackageInfo> getPackageArchiveInfo(const std::string& path, int flags) = 0;
    virtual bool canRequestPackageInstalls() = 0;
    // The content address the file provider of `authority` gives a file; nothing on failure.
    virtual std::optional<std::string> getUriForFile(const std::string& authority, const std::string& path) = 0;
    // False when starting the activity raised an exception.
    virtual bool startActivity(const Intent& intent) = 0;
    // Runs `work` on the phone's user-interface thread.
    virtual void runOnUiThread(std::function<void()> work) = 0;
};

}  // namespace batu::platform
