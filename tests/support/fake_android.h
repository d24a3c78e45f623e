// The phone's system as the updater sees it, played by a recording stand-in:
// it answers the package manager's questions from what a test put in it and
// keeps every activity it was asked to start. The interface thread's work runs
// at once, on the caller's thread, as a phone's would before the next frame.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "online/app_updater.h"
#include "platform/android.h"

namespace batu::testing {

inline const std::vector<std::string> OUR_SIGNATURES = {"3082030d308201f5a003020102"};

class FakeAndroid final : public platform::AndroidSystem {
public:
    int level = 34;
    platform::PackageInfo installed{APPLICATION_ID, 7, OUR_SIGNATURES};
    bool installed_readable = true;
    // What the package manager reads from a package file, when the file exists.
    std::optional<platform::PackageInfo> archive = platform::PackageInfo{APPLICATION_ID, 8, OUR_SIGNATURES};
    bool can_install = true;
    std::optional<std::string> content_address = "content://com.yelkenli.kuzgun.fileprovider/updates/Batu-update.apk";
    bool activity_starts = true;

    std::vector<platform::Intent> started;
    std::vector<std::string> authorities;
    int ui_thread_runs = 0;

    int api_level() const override { return level; }
    std::string package_name() const override { return APPLICATION_ID; }
    std::optional<platform::PackageInfo> getPackageInfo(const std::string& package, int) override {
        if (!installed_readable || package != APPLICATION_ID) return std::nullopt;
        return installed;
    }
    std::optional<platform::PackageInfo> getPackageArchiveInfo(const std::string& path, int) override {
        if (!std::filesystem::exists(path)) return std::nullopt;
        return archive;
    }
    bool canRequestPackageInstalls() override { return can_install; }
    std::optional<std::string> getUriForFile(const std::string& authority, const std::string&) override {
        authorities.push_back(authority);
        return content_address;
    }
    bool startActivity(const platform::Intent& intent) override {
        started.push_back(intent);
        return activity_starts;
    }
    void runOnUiThread(std::function<void()> work) override {
        ++ui_thread_runs;
        work();
    }
};

}  // namespace batu::testing
