// The phone build keeps itself current without a store: the updater offers a
// newer package named by the update manifest, downloads it into the data
// folder with a progress bar, checks its size and SHA-256 against the
// manifest, has the package manager confirm it is this application, exactly
// the announced version, newer, and signed with the same certificates, and
// only then hands it to the system's installer. A candidate that fails any
// check, or whose download was cancelled or cut short, is deleted.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/android.h"
#include "platform/platform.h"
#include "widgets/dialog.h"
#include "widgets/ui.h"

namespace batu {

inline constexpr const char* APPLICATION_ID = "com.yelkenli.kuzgun";
inline constexpr const char* UPDATE_CANDIDATE_FOLDER = "updates";
inline constexpr const char* UPDATE_CANDIDATE = "updates/Batu-update.apk";
// A package this large or larger is no package of ours.
inline constexpr int64_t MAX_PACKAGE_BYTES = 536870912;

struct UpdateManifest {
    std::string package;
    std::optional<int64_t> version_code;  // nothing when the manifest has none
    std::string version_name;
    std::string apk_url;
    int64_t bytes = 0;
    std::string sha256;
};

// The manifest in a reply body; nothing when it is not a JSON object. Members
// of the wrong type read as absent, so the rules then turn them down.
std::optional<UpdateManifest> read_update_manifest(const std::string& body);

enum class DownloadFailure { network, integrity, package };

class AppUpdater {
public:
    // `android` is the phone's system, or nothing off the phone.
    AppUpdater(platform::Platform& platform, platform::AndroidSystem* android, widgets::Theme theme);
    ~AppUpdater();
    AppUpdater(const AppUpdater&) = delete;
    AppUpdater& operator=(const AppUpdater&) = delete;

    // The running application's version code; 0 when it cannot be read.
    int64_t installed_version_code() const;
    bool update_needed(const UpdateManifest& manifest) const;
    bool valid_manifest(const UpdateManifest& manifest) const;
    bool valid_file(const std::string& name, const UpdateManifest& manifest) const;

    widgets::Handle<widgets::Dialog> offer(const UpdateManifest& manifest, bool english);
    void download();
    bool _valid_android_package(bool require_newer = true);
    void _install();

    // Every frame: the bar follows the download, and the texts the install
    // step posted from the phone's interface thread are shown.
    void step();
    bool dialog_visible() const;
    widgets::Ui& ui() { return ui_; }

    bool english = false;
    UpdateManifest metadata;
    widgets::Handle<widgets::Dialog> dialog;
    platform::HttpId request = 0;
    float progress = 0;
    std::string status;
    bool downloading = false;
    bool verified = false;

private:
    const char* _say(const char* turkish, const char* english_text) const;
    void _open(const widgets::DialogSetup& setup);
    void _notice(const char* turkish, const char* english_text);
    void _already_current();
    void _stop_download();
    void _download_done(const platform::HttpResult& result);
    void _fail(DownloadFailure reason);
    void _set_status(std::string text);
    void _set_progress(float percent);
    void _set_cancel_title(const char* turkish, const char* english_text);
    void _post_status(std::string text);

    platform::Platform& platform_;
    platform::AndroidSystem* android_;
    widgets::Ui ui_;
    // Status texts the install step hands back from the interface thread.
    std::shared_ptr<std::mutex> posted_lock_;
    std::shared_ptr<std::deque<std::string>> posted_;
};

}  // namespace batu
