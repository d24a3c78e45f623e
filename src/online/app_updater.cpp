/*
 * Takes an update from the offer dialog to Android's installer. The download button starts a
 * transfer into one fixed candidate file. When it ends, the callback checks the reply, then size
 * and digest, then the package itself, and a file that passes raises `verified`, the flag _install
 * demands. The steps share `metadata` and `dialog`, so offer has to come before download. step,
 * meant to run each frame, moves the bar and empties the queue filled by the interface thread, so
 * dialogs are touched from the caller's thread alone. A failure deletes the candidate and puts a
 * retry button in the dialog.
 */
#include "online/app_updater.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/sha256.h"

namespace batu {

namespace {

constexpr double DOWNLOAD_TIMEOUT_SECONDS = 600;
// 1024 × 1024, so the "MB" shown to the player are binary: 52428800 bytes read as 50.0.
constexpr double BYTES_PER_MEGABYTE = 1048576.0;
// A SHA-256 digest is 32 bytes, written as two hexadecimal digits each.
constexpr size_t SHA256_DIGITS = 64;
// `progress` counts in percent up to this value; _set_progress divides by it to give the dialog a
// fraction from 0 to 1.
constexpr float FULL_BAR = 100;

constexpr Vec2 NOTICE_SIZE{650, 200};
constexpr Vec2 DIALOG_SIZE{650, 230};

constexpr const char* INSTALL_PERMISSION_SETTING = "android.settings.MANAGE_UNKNOWN_APP_SOURCES";
constexpr const char* VIEW_ACTION = "android.intent.action.VIEW";
constexpr const char* PACKAGE_ARCHIVE_TYPE = "application/vnd.android.package-archive";
// Appended to the package name, this forms the authority given to getUriForFile; it has to match
// the provider the application declares.
constexpr const char* FILE_PROVIDER_SUFFIX = ".fileprovider";

// The cast matters: std::tolower is undefined for a negative char, which bytes above 127 are
// wherever char is signed.
std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Accepts either letter case, which is why valid_file lowers both digests before comparing them.
bool hexadecimal_digest(const std::string& text) {
    return text.size() == SHA256_DIGITS &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string text_member(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// A number with a fraction part, even 42.0, is not an integer to the JSON library and reads as
// nothing.
std::optional<int64_t> integer_member(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

}  // namespace

std::optional<UpdateManifest> read_update_manifest(const std::string& body) {
    // With exceptions turned off, a malformed body parses to a discarded value, which is not an
    // object and so leaves through the next line.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    UpdateManifest manifest;
    manifest.package = text_member(json, "package");
    manifest.version_code = integer_member(json, "version_code");
    manifest.version_name = text_member(json, "version_name");
    manifest.apk_url = text_member(json, "apk_url");
    // A missing size becomes 0, which valid_manifest refuses because it asks for more than 0
    // bytes.
    manifest.bytes = integer_member(json, "bytes").value_or(0);
    manifest.sha256 = text_member(json, "sha256");
    return manifest;
}

// The lock and the queue are shared pointers because the task _install hands to the interface
// thread holds copies of them: it can still post after this updater is destroyed.
AppUpdater::AppUpdater(platform::Platform& platform, platform::AndroidSystem* android, widgets::Theme theme)
    : platform_(platform),
      android_(android),
      ui_(theme),
      posted_lock_(std::make_shared<std::mutex>()),
      posted_(std::make_shared<std::deque<std::string>>()) {}

// A download still running goes with the updater and leaves no candidate.
AppUpdater::~AppUpdater() { _stop_download(); }

const char* AppUpdater::_say(const char* turkish, const char* english_text) const {
    return english ? english_text : turkish;
}

// Off the phone the number comes from the build's own settings, on the phone from the package
// manager. Negative values are raised to 0, so callers have a single "unknown" to test for.
int64_t AppUpdater::installed_version_code() const {
    if (!android_) return std::max(0, platform_.process.settings().version_code);
    const auto installed = android_->getPackageInfo(android_->package_name(), 0);
    return installed ? std::max<int64_t>(0, installed->versionCode) : 0;
}

// An unreadable installed version (0) never counts as needing an update. With 41 installed, a
// manifest naming 42 gives true, while 41 or no version code gives false.
bool AppUpdater::update_needed(const UpdateManifest& manifest) const {
    const int64_t installed = installed_version_code();
    return installed > 0 && manifest.version_code.value_or(0) > installed;
}

// The package address must equal the one in the build's settings, so a manifest cannot send the
// download elsewhere. The size must lie strictly between 0 and the limit: 536870911 passes,
// 536870912 does not. step relies on this too, since it divides by the size.
bool AppUpdater::valid_manifest(const UpdateManifest& manifest) const {
    return manifest.package == APPLICATION_ID && manifest.version_code.value_or(0) > 0 &&
           manifest.apk_url == platform_.process.settings().update_package_address && manifest.bytes > 0 &&
           manifest.bytes < MAX_PACKAGE_BYTES && hexadecimal_digest(manifest.sha256);
}

bool AppUpdater::valid_file(const std::string& name, const UpdateManifest& manifest) const {
    std::error_code missing;
    // The size is compared first, so a file of the wrong length is turned down without being read
    // through for its digest. The error code has to be tested before the size, which means nothing
    // when the file is absent.
    const auto bytes = std::filesystem::file_size(platform_.files.path(name), missing);
    if (missing || int64_t(bytes) != manifest.bytes) return false;
    const auto digest = platform::file_sha256(platform_.files, name);
    return digest && lower(*digest) == lower(manifest.sha256);
}

bool AppUpdater::dialog_visible() const { return ui_.get(dialog) != nullptr; }

// Closes the previous dialog before its handle is overwritten, so the updater has at most one open
// and the setters below always address the newest.
void AppUpdater::_open(const widgets::DialogSetup& setup) {
    if (dialog) ui_.close_dialog(dialog.id);
    dialog = ui_.open_dialog(setup);
}

void AppUpdater::_notice(const char* turkish, const char* english_text) {
    _open(widgets::acknowledgement(_say("Batu güncellemesi", "Batu update"), _say(turkish, english_text),
                                   _say("Kapat", "Close"), NOTICE_SIZE));
}

// Stores the manifest and the language, because the button callbacks run later and read the
// members, not these arguments. The handle returned may belong to the "up to date" notice instead
// of the offer.
widgets::Handle<widgets::Dialog> AppUpdater::offer(const UpdateManifest& manifest, bool in_english) {
    metadata = manifest;
    english = in_english;
    if (!update_needed(metadata)) {
        _already_current();
        return dialog;
    }
    const std::string version =
        metadata.version_name.empty() ? _say("Yeni sürüm", "New version") : metadata.version_name;
    const std::string text = std::string(_say("Yeni sürüm hazır: ", "New version: ")) + version + "\n" +
                             _say("APK uygulama içinde indirilecek. İlerleme yüzdesini burada görebilirsin.",
                                  "Download the APK here and follow its progress.");
    _open(widgets::confirmation(_say("Batu güncellemesi", "Batu update"), text,
                                {_say("APK indir", "Download APK"), [this] { download(); }},
                                {_say("Daha Sonra", "Later"), {}}, DIALOG_SIZE));
    return dialog;
}

void AppUpdater::_already_current() {
    // The flags drop before the notice replaces the open dialog, so a close that leads to
    // _stop_download finds nothing running.
    downloading = false;
    verified = false;
    platform_.files.remove(UPDATE_CANDIDATE);
    _notice("Güncelsin! Bu sürüm zaten telefonunda yüklü.", "You're up to date! This version is already installed.");
}

// Serves both the offer's button and "Retry", so it starts from scratch each time: checks, a new
// dialog, no old candidate, no old request. A manifest that breaks the rules ends it before
// anything is touched.
void AppUpdater::download() {
    if (!valid_manifest(metadata)) return;
    // Has to come before the update_needed test: that one is also false for an unreadable version,
    // and the player would be told the game is up to date.
    if (installed_version_code() == 0) {
        _notice("Yüklü sürüm bilgisi okunamadı. Oyunu kapatıp yeniden açarak tekrar dene.",
                "Could not read the installed version. Restart the game and try again.");
        return;
    }
    if (!update_needed(metadata)) {
        _already_current();
        return;
    }
    // From here until the new file has passed its checks, _install does nothing, even when called
    // from an earlier button.
    verified = false;
    widgets::DialogSetup setup{.title = _say("Güncelleme indiriliyor", "Downloading update"),
                               .size = DIALOG_SIZE,
                               .buttons = {{_say("Vazgeç", "Cancel"), [this] { _stop_download(); }}},
                               .progress = true};
    // The dialog must be open before the progress and status calls, which write to whatever
    // `dialog` refers to.
    _open(setup);
    progress = 0;
    _set_progress(0);
    _set_status(_say("Bağlanıyor…", "Connecting…"));

    platform_.files.make_dir(UPDATE_CANDIDATE_FOLDER);
    // A leftover file would satisfy the existence check in _download_done even if the new transfer
    // had written nothing.
    platform_.files.remove(UPDATE_CANDIDATE);
    if (request) platform_.http.cancel(request);
    request = 0;

    // valid_manifest has already made sure that version_code holds a value. Version and digest go
    // into the address, as in "?v=42&sha256=…", so a cache that goes by address cannot answer with
    // another release.
    const std::string version = std::to_string(*metadata.version_code);
    // The reply limit is the announced size, since a longer file could not pass valid_file anyway.
    // Redirects stay off so that the bytes come from the address valid_manifest compared.
    platform::HttpDownload transfer{.url = metadata.apk_url + "?v=" + version + "&sha256=" + metadata.sha256,
                                    .file = UPDATE_CANDIDATE,
                                    .timeout_seconds = DOWNLOAD_TIMEOUT_SECONDS,
                                    .headers = {{"Cache-Control", "no-cache"}},
                                    .max_reply_bytes = size_t(metadata.bytes),
                                    .follow_redirects = false};
    downloading = true;
    request = platform_.http.download(transfer, [this](const platform::HttpResult& result) { _download_done(result); });
    // An id of 0 means the transfer did not start and no callback will follow, so the failure is
    // shown here.
    if (!request) _fail(DownloadFailure::network);
}

// Cancel and closing the dialog both end here: a running download stops and
// leaves nothing behind. A verified candidate stays for "Install".
void AppUpdater::_stop_download() {
    // `downloading` is already down once the transfer has ended, so pressing "Later" on a verified
    // update returns here and keeps the file.
    if (!downloading) return;
    downloading = false;
    if (request) platform_.http.cancel(request);
    request = 0;
    platform_.files.remove(UPDATE_CANDIDATE);
}

// The checks run from cheap to costly, and each has its own outcome: network, integrity, already
// current, package. The id is cleared first because the finished transfer must be neither polled
// by step nor cancelled.
void AppUpdater::_download_done(const platform::HttpResult& result) {
    downloading = false;
    request = 0;
    // Only a plain 200 will do. As redirects are not followed, a 302 also ends here as a network
    // failure.
    if (!result.ok() || result.status != 200 || !platform_.files.exists(UPDATE_CANDIDATE)) {
        _fail(DownloadFailure::network);
        return;
    }
    if (!valid_file(UPDATE_CANDIDATE, metadata)) {
        _fail(DownloadFailure::integrity);
        return;
    }
    progress = FULL_BAR;
    _set_progress(FULL_BAR);
    // Asked again because the installed version may have changed while the transfer ran; that gets
    // the friendly notice, not a failure.
    if (!update_needed(metadata)) {
        _already_current();
        return;
    }
    if (!_valid_android_package()) {
        _fail(DownloadFailure::package);
        return;
    }
    // Raised before _install is called, which returns at once without it. The button added below
    // repeats the same step, for a player who first has to grant the install permission.
    verified = true;
    _set_status(_say("İndirme doğrulandı. Android kurulum ekranını açabilirsin.",
                     "Download verified. You can open the Android installer."));
    _set_cancel_title("Daha Sonra", "Later");
    ui_.add_dialog_button(dialog, {_say("Yükle", "Install"), [this] { _install(); }, false});
    _install();
}

void AppUpdater::_fail(DownloadFailure reason) {
    downloading = false;
    verified = false;
    request = 0;
    platform_.files.remove(UPDATE_CANDIDATE);
    switch (reason) {
        case DownloadFailure::integrity:
            _set_status(_say("İndirilen dosya güncelleme bilgisiyle eşleşmiyor. Yeniden indirmeyi dene.",
                             "The downloaded file does not match the update information. Try downloading again."));
            break;
        case DownloadFailure::package:
            _set_status(_say("APK'nin sürümü, uygulama kimliği veya imzası doğrulanamadı. Kurulum başlatılmadı.",
                             "The APK version, app identity or signature could not be verified. Installation was "
                             "not started."));
            break;
        case DownloadFailure::network:
            _set_status(_say("İndirme tamamlanamadı. İnternet bağlantını kontrol edip yeniden dene.",
                             "Download failed. Check your connection and try again."));
            break;
    }
    _set_cancel_title("Kapat", "Close");
    // Retry goes through download, which opens a new dialog, so this added button and the "Close"
    // title vanish with the old one.
    ui_.add_dialog_button(dialog, {_say("Yeniden dene", "Retry"), [this] { download(); }, false});
}

// Compares the candidate file with the installed application. With 41 installed and 42 announced,
// a file carrying 43 is refused although it is newer. Passing false for `require_newer` drops only
// the comparison with the installed version; the announced one must still match.
bool AppUpdater::_valid_android_package(bool require_newer) {
    if (!android_) return false;
    const auto installed = android_->getPackageInfo(android_->package_name(), platform::GET_SIGNATURES);
    const auto candidate =
        android_->getPackageArchiveInfo(platform_.files.path(UPDATE_CANDIDATE), platform::GET_SIGNATURES);
    if (!installed || !candidate) return false;
    if (candidate->packageName != installed->packageName) return false;
    if (!metadata.version_code || candidate->versionCode != *metadata.version_code) return false;
    if (require_newer && candidate->versionCode <= installed->versionCode) return false;
    if (!installed->signatures || !candidate->signatures) return false;
    // Two empty lists would compare equal, so at least one signature is required. The whole lists
    // must match, order included.
    return !candidate->signatures->empty() && *candidate->signatures == *installed->signatures;
}

// The phone's system is reached from its interface thread; what it says back
// waits in the posted queue until the next frame shows it.
void AppUpdater::_install() {
    if (!verified || !android_) return;
    // The task captures these locals and not `this`, because it may run after the updater is gone.
    // The `android` object itself must outlive it.
    platform::AndroidSystem* android = android_;
    const std::string candidate = platform_.files.path(UPDATE_CANDIDATE);
    const bool in_english = english;
    auto lock = posted_lock_;
    auto posted = posted_;
    android->runOnUiThread([android, candidate, in_english, lock, posted] {
        auto post = [&](const char* turkish, const char* english_text) {
            std::lock_guard<std::mutex> guard(*lock);
            posted->push_back(in_english ? english_text : turkish);
        };
        const std::string package = android->package_name();
        // Older systems have no such permission to ask about, so they skip this. Otherwise the
        // settings screen opens and the task ends; pressing "Install" later runs it again from the
        // start.
        if (android->api_level() >= platform::API_LEVEL_INSTALL_PERMISSION && !android->canRequestPackageInstalls()) {
            android->startActivity({.action = INSTALL_PERMISSION_SETTING, .data = "package:" + package});
            post("Bu uygulamadan yüklemeye izin ver; ardından oyuna dönüp Yükle düğmesine bas.",
                 "Allow installs from this app, then return and press Install.");
            return;
        }
        // The installer is another application, and Android does not let a plain file path be
        // passed to it. It gets a content address, which it can read only through the grant flag
        // on the intent below.
        const auto address = android->getUriForFile(package + FILE_PROVIDER_SUFFIX, candidate);
        if (!address) {
            post("Kurulum dosyası açılamadı. Yeniden indirmeyi dene.", "Could not open installer. Try downloading again.");
            return;
        }
        const platform::Intent installer{.action = VIEW_ACTION,
                                         .data = *address,
                                         .type = PACKAGE_ARCHIVE_TYPE,
                                         .flags = platform::FLAG_GRANT_READ_URI_PERMISSION};
        if (!android->startActivity(installer))
            post("Android kurulum ekranı açılamadı.", "Could not open the Android installer.");
    });
}

void AppUpdater::step() {
    if (downloading && request) {
        // A transfer with no figures yet counts as 0 bytes. With 26214400 of 52428800 received,
        // the bar stands at 50 and the text ends in " · 25.0 / 50.0 MB".
        const auto so_far = platform_.http.progress(request);
        const double received = so_far ? double(so_far->received) : 0.0;
        const double total = double(metadata.bytes);
        progress = std::clamp(float(FULL_BAR * received / total), 0.0f, FULL_BAR);
        _set_progress(progress);
        char megabytes[64];
        std::snprintf(megabytes, sizeof megabytes, " · %.1f / %.1f MB", received / BYTES_PER_MEGABYTE,
                      total / BYTES_PER_MEGABYTE);
        _set_status(std::string(_say("İndiriliyor", "Downloading")) + megabytes);
    }
    // The queue is emptied by a swap, so the lock is held only for a moment and the interface
    // thread never waits for dialog work. Each text replaces the one before it, so the last one
    // posted stays on screen.
    std::deque<std::string> texts;
    {
        std::lock_guard<std::mutex> guard(*posted_lock_);
        texts.swap(*posted_);
    }
    for (auto& text : texts) _set_status(std::move(text));
}

// `status` is kept even when no dialog is open, so the latest text can still be read afterwards.
void AppUpdater::_set_status(std::string text) {
    status = text;
    if (auto* open = ui_.get(dialog)) open->set_status(std::move(text));
}

void AppUpdater::_set_progress(float percent) {
    if (auto* open = ui_.get(dialog)) open->set_progress(percent / FULL_BAR);
}

void AppUpdater::_set_cancel_title(const char* turkish, const char* english_text) {
    auto* open = ui_.get(dialog);
    if (!open) return;
    if (auto* button = open->cancel_button()) button->set_title(_say(turkish, english_text));
}

}  // namespace batu
