// The phone updater: the manifest's rules, the candidate's size and digest,
// the offer's texts, and downloads from our real server (a good one reaching
// the installer, a wrong hash) and from a peer that misbehaves (a cancel
// half-way, a reply cut short), none of which leaves a candidate behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "core/palette.h"
#include "online/app_updater.h"
#include "platform/sha256.h"
#include "support/fake_android.h"
#include "support/local_server.h"
#include "support/loopback_responder.h"

namespace batu::testing {
namespace {

namespace fs = std::filesystem;

// The file name at the end must match the one ServedUpdate writes into its folder. The two are
// spelled separately, so changing one alone leaves the server with nothing to hand out here.
constexpr const char* PACKAGE_PATH = "/downloads/Batu-Android.apk";
constexpr const char* PACKAGE_ADDRESS = "https://example.invalid/downloads/Batu-Android.apk";
const std::string TWENTY_ONE_BYTES = "a phone package, 21 b";

// The random number keeps worlds apart when a test builds several, or when test processes run side
// by side in one temporary directory. The folder belongs to the caller, whose destructor removes
// it.
fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    return folder;
}

// A game's reach into the world, as small as the updater needs it.
struct UpdaterWorld {
    // The defaults describe an installed version 7 while manifest() offers 8, so a plain world has
    // an update waiting. With on_phone false the updater gets a null Android pointer, and the
    // version in the settings counts as the installed one.
    explicit UpdaterWorld(std::string package_address = PACKAGE_ADDRESS, int version_code = 7,
                          bool on_phone = true)
        : root(fresh_folder("batu-updater")),
          files(root.string(), root.string()),
          process({}, {}, settings(package_address, version_code)),
          http(files),
          platform{audio, files, process, http},
          updater(platform, on_phone ? &android : nullptr, widgets::Theme(INK, CREAM, GOLD, GOLD)) {}
    ~UpdaterWorld() { fs::remove_all(root); }

    static platform::ProjectSettings settings(const std::string& package_address, int version_code) {
        platform::ProjectSettings s;
        s.version_code = version_code;
        s.update_package_address = package_address;
        return s;
    }

    // The manifest that names these bytes as the package of `version_code`.
    UpdateManifest manifest(const std::string& package_bytes, int64_t version_code = 8) {
        // file_sha256 reads from Files, not from memory, so the bytes pass through a scratch file.
        // Each call overwrites it; the returned manifest keeps its own digest text.
        files.write_text("digest.bin", package_bytes);
        return {APPLICATION_ID, version_code, "0.5.3", process.settings().update_package_address,
                int64_t(package_bytes.size()), platform::file_sha256(files, "digest.bin").value_or("")};
    }

    bool candidate_left() const { return files.exists(UPDATE_CANDIDATE); }

    // Frames until the download has reported, as the app's loop polls it.
    void finish_download(double seconds = 20) {
        // Running out of time ends the loop without a failure of its own, so the caller has to
        // check downloading, verified or status afterwards.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (updater.downloading && std::chrono::steady_clock::now() < until) {
            http.poll();
            updater.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // There is no check for a closed dialog, so call this only while the updater shows one; after
    // a cancel the test asks dialog_visible() instead.
    widgets::Dialog& dialog() { return *updater.ui().get(updater.dialog); }
    std::vector<std::string> buttons() {
        std::vector<std::string> titles;
        for (size_t i = 0; i < dialog().button_count(); ++i) titles.push_back(dialog().button(i)->title());
        return titles;
    }
    void press(const std::string& title) {
        for (size_t i = 0; i < dialog().button_count(); ++i)
            if (dialog().button(i)->title() == title) {
                dialog().button(i)->tap(updater.ui(), false);
                // A tapped button acts once the event it came with is done.
                updater.ui().handle(platform::InputEvent{});
                // The button's action may close or replace the dialog, as a cancel does, so the
                // loop must not go on with its old index.
                return;
            }
        ADD_FAILURE() << "no button " << title;
    }

    // Members are built in this order: root before the files in it, the services before the
    // platform that groups them, the fake before the updater that gets its address. Destruction
    // runs the other way, so the updater goes first.
    fs::path root;
    platform::Audio audio;
    platform::Files files;
    platform::Process process;
    platform::Http http;
    platform::Platform platform;
    FakeAndroid android;
    AppUpdater updater;
};

TEST(UpdateRules, AnUpdateIsNeededOnlyForAHigherVersionCodeThanAKnownInstalledOne) {
    struct Case {
        int installed;
        int64_t offered;
        bool needed;
    };
    // Equal is not enough: 7 over 7 is no update, 8 over 7 is. An installed code of 0 means it
    // could not be learned, and then even 8 is refused although 8 > 0.
    const Case cases[] = {{7, 6, false}, {7, 7, false}, {7, 8, true}, {0, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.installed) + " " + std::to_string(c.offered));
        // Off the phone, so that c.installed is what the updater sees; the fake package manager
        // would report its own 7 for every row.
        UpdaterWorld world(PACKAGE_ADDRESS, c.installed, false);
        EXPECT_EQ(world.updater.update_needed(world.manifest("x", c.offered)), c.needed);
    }
}

TEST(UpdateRules, OnThePhoneTheInstalledCodeComesFromThePackageManager) {
    UpdaterWorld world(PACKAGE_ADDRESS, 1);
    EXPECT_EQ(world.updater.installed_version_code(), 7);
    // The settings say 1 and the fake said 7 a moment ago. A failed read gives 0 rather than
    // falling back to that 1, which would make version 8 look needed against a code the phone
    // never confirmed.
    world.android.installed_readable = false;
    EXPECT_EQ(world.updater.installed_version_code(), 0);
    EXPECT_FALSE(world.updater.update_needed(world.manifest("x", 8)));
}

TEST(UpdateRules, AManifestIsValidOnlyWhenAllSixRulesHold) {
    UpdaterWorld world;
    const UpdateManifest good{APPLICATION_ID, 8, "0.5.3", PACKAGE_ADDRESS, 1000, std::string(64, 'A')};
    struct Case {
        const char* what;
        std::function<void(UpdateManifest&)> change;
        bool valid;
    };
    // Each row changes one member of a valid manifest. The size limit is exclusive:
    // MAX_PACKAGE_BYTES fails and one less passes. The version name may be empty, since no rule
    // covers it. "0x" plus 62 digits is 64 characters long, so a check of the length alone would
    // let it through.
    const Case cases[] = {
        {"as published", [](UpdateManifest&) {}, true},
        {"no version name", [](UpdateManifest& m) { m.version_name.clear(); }, true},
        {"another package", [](UpdateManifest& m) { m.package = "com.example.other"; }, false},
        {"no version code", [](UpdateManifest& m) { m.version_code.reset(); }, false},
        {"version code 0", [](UpdateManifest& m) { m.version_code = 0; }, false},
        {"another address", [](UpdateManifest& m) { m.apk_url += "?x=1"; }, false},
        {"plain http", [](UpdateManifest& m) { m.apk_url = "http://example.invalid/downloads/Batu-Android.apk"; },
         false},
        {"bytes 0", [](UpdateManifest& m) { m.bytes = 0; }, false},
        {"bytes 512 MiB", [](UpdateManifest& m) { m.bytes = MAX_PACKAGE_BYTES; }, false},
        {"bytes just under", [](UpdateManifest& m) { m.bytes = MAX_PACKAGE_BYTES - 1; }, true},
        {"63 digits", [](UpdateManifest& m) { m.sha256.pop_back(); }, false},
        {"a prefix", [](UpdateManifest& m) { m.sha256 = "0x" + std::string(62, 'a'); }, false},
        {"not hexadecimal", [](UpdateManifest& m) { m.sha256.back() = 'g'; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateManifest manifest = good;
        c.change(manifest);
        EXPECT_EQ(world.updater.valid_manifest(manifest), c.valid);
    }
}

TEST(UpdateRules, ManifestMembersOfTheWrongTypeReadAsAbsent) {
    // Text that is not JSON, and JSON that is not an object, give no manifest at all, unlike an
    // object with bad members, which is still read.
    EXPECT_FALSE(read_update_manifest("not json"));
    EXPECT_FALSE(read_update_manifest("[1, 2]"));
    // Each bad member falls back by itself: the number 5 becomes an empty package, the string "8"
    // no version code, and 1.5 becomes 0 bytes, not 1. valid_manifest then turns such a manifest
    // down, since it needs a code and a size above 0.
    const auto odd = read_update_manifest(R"({"package": 5, "version_code": "8", "bytes": 1.5, "sha256": null})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->package, "");
    EXPECT_FALSE(odd->version_code);
    EXPECT_EQ(odd->bytes, 0);
    const auto read = read_update_manifest(
        R"({"package": "com.yelkenli.kuzgun", "version_code": 8, "version_name": "0.5.3", "bytes": 21})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version_code, 8);
    EXPECT_EQ(read->version_name, "0.5.3");
}

TEST(UpdateRules, AFileMatchesOnlyWithItsOwnSizeAndDigestInEitherCase) {
    UpdaterWorld world;
    ASSERT_EQ(TWENTY_ONE_BYTES.size(), 21u);
    ASSERT_TRUE(world.files.write_text("updates/Batu-update.apk", TWENTY_ONE_BYTES));
    const std::string digest = platform::file_sha256(world.files, "updates/Batu-update.apk").value_or("");
    struct Case {
        const char* what;
        int64_t bytes;
        std::string sha256;
        bool valid;
    };
    std::string upper = digest;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Size and digest are each wrong alone in one row, so neither check can stand in for the
    // other.
    const Case cases[] = {
        {"its own", 21, digest, true},
        {"upper case", 21, upper, true},
        {"20 bytes", 20, digest, false},
        {"another digest", 21, std::string(64, 'c'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateManifest manifest = world.manifest(TWENTY_ONE_BYTES);
        manifest.bytes = c.bytes;
        manifest.sha256 = c.sha256;
        EXPECT_EQ(world.updater.valid_file("updates/Batu-update.apk", manifest), c.valid);
    }
    EXPECT_FALSE(world.updater.valid_file("updates/missing.apk", world.manifest(TWENTY_ONE_BYTES)));
}

TEST(UpdateOffer, OffersInThePlayersLanguageOrSaysItIsCurrent) {
    UpdaterWorld world;
    // The second argument chooses the language: false gives Turkish, true English. The manifest
    // offers version 8 over the installed 7, so this is a real offer.
    world.updater.offer(world.manifest("x"), false);
    EXPECT_EQ(world.dialog().title().text(), "Batu güncellemesi");
    EXPECT_EQ(world.buttons(), (std::vector<std::string>{"APK indir", "Daha Sonra"}));
    EXPECT_NE(world.dialog().text().text().find("Yeni sürüm hazır: 0.5.3\n"), std::string::npos);

    world.updater.offer(world.manifest("x"), true);
    EXPECT_EQ(world.buttons(), (std::vector<std::string>{"Download APK", "Later"}));
    EXPECT_EQ(world.updater.ui().top_dialog().id, world.updater.dialog.id) << "one updater dialog at a time";

    // A candidate from an earlier download is put in place first, to show that finding nothing
    // newer also clears it away: 7 against 7 leaves one Close button and no file.
    ASSERT_TRUE(world.files.write_text(UPDATE_CANDIDATE, "old"));
    world.updater.offer(world.manifest("x", 7), true);
    EXPECT_EQ(world.dialog().text().text(), "You're up to date! This version is already installed.");
    EXPECT_EQ(world.buttons(), (std::vector<std::string>{"Close"}));
    EXPECT_FALSE(world.candidate_left());
}

TEST(UpdateOffer, ADownloadOfTheInstalledVersionFetchesNothing) {
    UpdaterWorld world;
    // Setting metadata directly skips offer(), so the refusal has to come from download() itself.
    // No language was chosen either, and the text comes out in Turkish.
    world.updater.metadata = world.manifest("x", 7);
    world.updater.download();
    EXPECT_FALSE(world.updater.downloading);
    EXPECT_EQ(world.http.in_flight(), 0u);
    EXPECT_EQ(world.dialog().text().text(), "Güncelsin! Bu sürüm zaten telefonunda yüklü.");
}

// The package our real server hands out, with the manifest naming it.
struct ServedUpdate {
    explicit ServedUpdate(const std::string& package) : folder(fresh_folder("batu-updates")), server("", folder) {
        // The temporary stream closes at the end of the statement, so the package is complete
        // before a test can ask for it. Binary mode keeps the bytes exact where text mode could
        // translate line ends.
        std::ofstream(folder / "Batu-Android.apk", std::ios::binary) << package;
    }
    ~ServedUpdate() { fs::remove_all(folder); }
    fs::path folder;
    LocalServer server;
};

std::string some_package(size_t bytes) {
    std::string package(bytes, '\0');
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(24);
    for (char& c : package) c = char(random());
    return package;
}

TEST(UpdateDownload, AVerifiedPackageFromOurServerReachesTheInstaller) {
    const std::string package = some_package(3 * 1048576 + 123);
    ServedUpdate served(package);
    ASSERT_TRUE(served.server.running());
    UpdaterWorld world(served.server.address(PACKAGE_PATH));
    world.updater.offer(world.manifest(package), true);
    world.press("Download APK");
    EXPECT_TRUE(world.updater.downloading);
    EXPECT_EQ(world.dialog().title().text(), "Downloading update");
    EXPECT_EQ(world.updater.status, "Connecting…");
    world.finish_download();

    EXPECT_TRUE(world.updater.verified);
    EXPECT_FLOAT_EQ(world.updater.progress, 100);
    EXPECT_EQ(world.updater.status, "Download verified. You can open the Android installer.");
    EXPECT_EQ(world.buttons(), (std::vector<std::string>{"Later", "Install"}));
    EXPECT_TRUE(world.candidate_left());
    // The installer has been started once although nobody pressed Install: a verified download
    // opens it by itself, and the button is there for another try.
    ASSERT_EQ(world.android.started.size(), 1u);
    // The intent carries the content address the fake handed out, not a file path. The provider's
    // authority, checked next, is the application's identifier with ".fileprovider" added.
    EXPECT_EQ(world.android.started[0],
              (platform::Intent{"android.intent.action.VIEW", *world.android.content_address,
                                "application/vnd.android.package-archive", 1}));
    EXPECT_EQ(world.android.authorities, (std::vector<std::string>{"com.yelkenli.kuzgun.fileprovider"}));

    world.press("Later");
    EXPECT_TRUE(world.candidate_left()) << "a verified package stays for a later install";
}

TEST(UpdateDownload, APackageThatIsNotExactlyOursIsDeletedAndNeverInstalled) {
    const std::string package = some_package(4096);
    ServedUpdate served(package);
    ASSERT_TRUE(served.server.running());
    struct Case {
        const char* what;
        std::function<void(UpdaterWorld&, UpdateManifest&)> change;
        const char* status;
    };
    // The two texts tell which check refused. Size and digest come first; a package that passes
    // them but differs in version, identity or signature gets the second text.
    const char* integrity = "The downloaded file does not match the update information. Try downloading again.";
    const char* identity =
        "The APK version, app identity or signature could not be verified. Installation was not started.";
    // The first two rows change what the manifest claims, such as 4097 bytes for a package of
    // 4096. The others leave the bytes right and change what the fake package manager reports.
    const Case cases[] = {
        {"a wrong hash", [](UpdaterWorld&, UpdateManifest& m) { m.sha256 = std::string(64, 'e'); }, integrity},
        {"a wrong size", [](UpdaterWorld&, UpdateManifest& m) { m.bytes += 1; }, integrity},
        {"another application",
         [](UpdaterWorld& w, UpdateManifest&) { w.android.archive->packageName = "com.example.other"; }, identity},
        {"another version",
         [](UpdaterWorld& w, UpdateManifest&) { w.android.archive->versionCode = 9; }, identity},
        {"another signer",
         [](UpdaterWorld& w, UpdateManifest&) { w.android.archive->signatures = {{"30820abc"}}; }, identity},
        {"no signatures",
         [](UpdaterWorld& w, UpdateManifest&) {
             // Both sides are emptied, because two empty lists compare equal and the check must
             // not take that for a matching signer.
             w.android.archive->signatures = std::vector<std::string>{};
             w.android.installed.signatures = std::vector<std::string>{};
         },
         identity},
        {"an unreadable package", [](UpdaterWorld& w, UpdateManifest&) { w.android.archive.reset(); }, identity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdaterWorld world(served.server.address(PACKAGE_PATH));
        UpdateManifest manifest = world.manifest(package);
        c.change(world, manifest);
        world.updater.offer(manifest, true);
        world.updater.download();
        world.finish_download();
        EXPECT_FALSE(world.updater.verified);
        EXPECT_FALSE(world.updater.downloading);
        EXPECT_EQ(world.updater.status, c.status);
        EXPECT_EQ(world.buttons(), (std::vector<std::string>{"Close", "Retry"}));
        EXPECT_FALSE(world.candidate_left());
        EXPECT_TRUE(world.android.started.empty());
    }
}

TEST(UpdateDownload, ThePackageCheckComparesAgainstTheInstalledApplication) {
    UpdaterWorld world;
    ASSERT_TRUE(world.files.write_text(UPDATE_CANDIDATE, "copy"));
    // The downloaded archive now reports exactly what is installed. With false the check accepts
    // this copy; with true it is refused, its version being no higher than the installed 7. Once
    // the manifest says 8 the archive no longer matches it, and even false refuses.
    world.android.archive = world.android.installed;
    world.updater.metadata = world.manifest("copy", 7);
    EXPECT_TRUE(world.updater._valid_android_package(false));
    EXPECT_FALSE(world.updater._valid_android_package(true));
    world.updater.metadata = world.manifest("copy", 8);
    EXPECT_FALSE(world.updater._valid_android_package(false));

    UpdaterWorld desktop(PACKAGE_ADDRESS, 7, false);
    ASSERT_TRUE(desktop.files.write_text(UPDATE_CANDIDATE, "copy"));
    desktop.updater.metadata = desktop.manifest("copy", 7);
    EXPECT_FALSE(desktop.updater._valid_android_package(false)) << "off the phone nothing is installed";
}

TEST(UpdateDownload, ProgressIsShownAndACancelHalfWayLeavesNoCandidate) {
    const std::string package = some_package(200000);
    const std::string half = package.substr(0, package.size() / 2);
    // The answer promises all 200000 bytes, sends 100000 and holds the rest back behind a delay of
    // 10, which leaves a stretch where progress stands at exactly 50 and the cancel comes
    // mid-transfer.
    LoopbackResponder peer([&](const ReceivedRequest&) {
        return raw_answer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) +
                          "\r\nConnection: close\r\n\r\n" + half)
            .then(10, package.substr(half.size()));
    });
    UpdaterWorld world(peer.url(PACKAGE_PATH));
    world.updater.offer(world.manifest(package), false);
    world.updater.download();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (world.updater.progress < 50 && std::chrono::steady_clock::now() < until) {
        world.http.poll();
        world.updater.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FLOAT_EQ(world.updater.progress, 50);
    EXPECT_EQ(world.updater.status, "İndiriliyor · 0.1 / 0.2 MB");
    // The checks after the press run without another poll or step, so the cancel has to stop the
    // request, close the dialog and remove the partial file at once.
    world.press("Vazgeç");
    EXPECT_FALSE(world.updater.downloading);
    EXPECT_FALSE(world.updater.dialog_visible());
    EXPECT_EQ(world.http.in_flight(), 0u);
    EXPECT_FALSE(world.candidate_left());

    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The updater itself adds version and digest to the address when it asks. The manifest's own
    // address must come without a query, as the rules test shows with "?x=1".
    EXPECT_EQ(requests[0].target,
              std::string(PACKAGE_PATH) + "?v=8&sha256=" + world.manifest(package).sha256);
    EXPECT_EQ(requests[0].header("Cache-Control").value_or(""), "no-cache");
}

TEST(UpdateDownload, AReplyCutShortOrARedirectFailsAsANetworkError) {
    const std::string package = some_package(50000);
    struct Case {
        const char* what;
        std::string reply;
    };
    // The first reply announces 50000 bytes and closes after 1000. The 404's text is not taken for
    // a package. All three rows end with the same network message, not the one about a file that
    // does not match.
    const Case cases[] = {
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) +
                          "\r\nConnection: close\r\n\r\n" + package.substr(0, 1000)},
        {"sent elsewhere", "HTTP/1.1 302 Found\r\nLocation: /elsewhere.apk\r\nContent-Length: 0\r\n\r\n"},
        {"not found", http_reply(404, "Not found", "text/plain")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackResponder peer([&](const ReceivedRequest&) { return raw_answer(c.reply); });
        UpdaterWorld world(peer.url(PACKAGE_PATH));
        world.updater.offer(world.manifest(package), true);
        world.updater.download();
        world.finish_download();
        EXPECT_FALSE(world.updater.downloading);
        EXPECT_FALSE(world.updater.verified);
        EXPECT_EQ(world.updater.status, "Download failed. Check your connection and try again.");
        EXPECT_EQ(world.buttons(), (std::vector<std::string>{"Close", "Retry"}));
        EXPECT_FALSE(world.candidate_left());
    }
}

TEST(UpdateInstall, TheInstallerWaitsForThePlayersPermission) {
    struct Case {
        const char* what;
        std::function<void(FakeAndroid&)> set_up;
        const char* status;  // after the install step; the verified text when nothing went wrong
        size_t activities;
    };
    const char* verified = "Download verified. You can open the Android installer.";
    // One started activity means different things by row: the installer, the settings screen when
    // permission is missing, or an attempt that failed. Without a content address nothing is
    // tried, hence 0.
    const Case cases[] = {
        {"allowed", [](FakeAndroid&) {}, verified, 1},
        {"not allowed yet", [](FakeAndroid& a) { a.can_install = false; },
         "Allow installs from this app, then return and press Install.", 1},
        {"not allowed on an old phone",
         [](FakeAndroid& a) {
             a.can_install = false;
             // Level 25 is the last before Android 8, which brought in the install permission for
             // each app. The missing permission is ignored here and the installer opens.
             a.level = 25;
         },
         verified, 1},
        {"no content address", [](FakeAndroid& a) { a.content_address.reset(); },
         "Could not open installer. Try downloading again.", 0},
        {"no installer", [](FakeAndroid& a) { a.activity_starts = false; }, "Could not open the Android installer.",
         1},
    };
    const std::string package = some_package(2048);
    ServedUpdate served(package);
    ASSERT_TRUE(served.server.running());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdaterWorld world(served.server.address(PACKAGE_PATH));
        c.set_up(world.android);
        world.updater.offer(world.manifest(package), true);
        world.updater.download();
        world.finish_download();
        // finish_download stops once downloading clears, so this gives the updater one more turn
        // before its status is read.
        world.updater.step();
        ASSERT_TRUE(world.updater.verified);
        EXPECT_EQ(world.updater.status, c.status);
        EXPECT_EQ(world.android.started.size(), c.activities);
        EXPECT_EQ(world.android.ui_thread_runs, 1);
    }
    // This part follows one player through the detour: the first activity is the settings screen,
    // and once permission is granted, one press on Install starts the installer without another
    // download.
    UpdaterWorld world(served.server.address(PACKAGE_PATH));
    world.android.can_install = false;
    world.updater.offer(world.manifest(package), true);
    world.updater.download();
    world.finish_download();
    world.updater.step();
    ASSERT_EQ(world.android.started.size(), 1u);
    EXPECT_EQ(world.android.started[0],
              (platform::Intent{.action = "android.settings.MANAGE_UNKNOWN_APP_SOURCES",
                                .data = "package:com.yelkenli.kuzgun"}));
    world.android.can_install = true;
    world.press("Install");
    EXPECT_EQ(world.android.started.size(), 2u);
    EXPECT_EQ(world.android.started[1].action, "android.intent.action.VIEW");
}

}  // namespace
}  // namespace batu::testing
