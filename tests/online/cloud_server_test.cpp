// Two devices, each a game with its own data folder, signed in to one account
// on our real server: one plays offline and syncs later, both play at once and
// one meets the other's newer save, and the server dies between storing an
// upload and replying. Every time, nothing played is lost and nothing newer
// is overwritten, as the players' files and the server's own records show.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "core/json_file.h"
#include "hub_fixture.h"
#include "server_relay.h"
#include "support/local_server.h"

namespace batu {
namespace {

using nlohmann::json;
using testing::GameOptions;
using testing::Hub;
using testing::LocalServer;
using testing::Plug;
using testing::ServerRelay;

// Both devices sign in with this one name and password, which is what makes them one account. The
// register form gets its e-mail address from the same name.
constexpr const char* NAME = "tuna_iz";
// Eleven characters, past the form's least of 8, but 13 bytes in UTF-8, since each ı takes two.
constexpr const char* PASSWORD = "yıldız tozu";

// Sets the backend address and adds no stored session, so a device gets its account through the
// register or sign-in form.
GameOptions at(const std::string& address) {
    GameOptions options;
    options.settings.backend_address = address;
    return options;
}

// One player's device. Its constructor waits out whatever the game's start has sent, so a later
// wait_for_replies covers just what the test itself set going.
struct Device : Hub {
    explicit Device(const std::string& address) : Hub(at(address)) { wait_for_replies(); }

    // An ASSERT that fails in here ends this helper and not the test that called it, so after a
    // failed registration look at the first failure reported; the later ones follow from it.
    void register_account() {
        open("register");
        ASSERT_TRUE(fill("Kullanıcı adı (3–24 harf/rakam/_)", NAME));
        ASSERT_TRUE(fill("E-posta", std::string(NAME) + "@example.com"));
        ASSERT_TRUE(fill("Şifre · en az 8 karakter", PASSWORD));
        ASSERT_TRUE(tap_hub("Üye ol"));
        ASSERT_TRUE(wait_for_replies());
        // No request in flight is also true after a refusal, so the account itself has to be
        // checked.
        ASSERT_TRUE(portal().client.user);
    }
    void sign_in() {
        open("account");
        ASSERT_TRUE(fill("Kullanıcı adı veya e-posta", NAME));
        ASSERT_TRUE(fill("Şifre · en az 8 karakter", PASSWORD));
        ASSERT_TRUE(tap_hub("Giriş yap"));
        ASSERT_TRUE(wait_for_replies());
        ASSERT_TRUE(portal().client.user);
    }
    // The id is part of the names of the account's save files, so the paths below are right only
    // while the device is signed in.
    int owner() { return portal().client.owner_id(); }
    CloudProgress& cloud() { return portal().cloud(); }

    // A fresh run of the chapter, played to a lamp at `checkpoint` with `gold`, and saved.
    void play(int chapter, float checkpoint, int gold) {
        // The mode is set by hand to skip the intro that a start leads to. Checkpoint and gold are
        // set after _start, so they are what _save finds.
        game()._select_chapter(chapter);
        game()._start(false);
        game().mode = Mode::playing;
        game().checkpoint = checkpoint;
        game().gold = gold;
        game()._save();
    }
    // Moves the checkpoint of the run already in memory and leaves the rest of it alone: after
    // play(1, 1500, 25), save_at(1800) still saves 25 gold.
    void save_at(float checkpoint) {
        game().checkpoint = checkpoint;
        game()._save();
    }
    // The hub's own button, from the account view.
    void press_sync() {
        open("account");
        ASSERT_TRUE(tap_hub("Bulut kaydını eşitle"));
        // Says that the replies are in, not that the sync went well; the tests read that from the
        // files and the server.
        ASSERT_TRUE(wait_for_replies());
    }

    // A file that is missing or cannot be read gives an empty object. A key looked up in it is
    // then null, which fails the comparison instead of throwing.
    json file(const std::string& name) { return read_json_object(files(), name).value_or(json::object()); }
    json account_file(int chapter) { return file(CloudProgress::path(chapter, owner())); }
    std::vector<json> backups(int chapter) {
        std::vector<json> found;
        // The prefix holds chapter and owner, so another account's backups on the same device are
        // not counted. A folder is listed in no set order, which is why has_checkpoint searches
        // the result instead of taking an index.
        const std::string prefix = CloudProgress::backup_prefix(chapter, owner());
        for (const auto& entry : std::filesystem::directory_iterator(files().data_dir()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(file(entry.path().filename()));
        return found;
    }
    // The server's own record of the chapter, as it serves it now.
    json server_record(int chapter) {
        // Stays an empty object when the server has no such chapter, which is how a test sees that
        // nothing arrived. The callback writes into this local, so the wait must come before the
        // return.
        json record;
        // Goes through this device's own client and connection, so ask a device that is signed in
        // and can reach the server. While travel is unplugged, the tests ask home.
        portal().client._request("progress", json::object(), [&](const BackendReply& reply) {
            const json chapters = reply.object.value("chapters", json::object());
            record = chapters.value(std::to_string(chapter), json::object());
        });
        EXPECT_TRUE(wait_for_replies());
        return record;
    }
};

bool has_checkpoint(const std::vector<json>& states, float checkpoint) {
    // Exact comparison works because the checkpoints used here are whole numbers that float and
    // double both hold exactly. A state without a checkpoint counts as 0.
    return std::any_of(states.begin(), states.end(), [&](const json& s) { return s.value("checkpoint", 0.0) == checkpoint; });
}

TEST(CloudAtTheServer, ADevicePlaysOfflineAndSyncsLater) {
    LocalServer server;
    ASSERT_TRUE(server.running());
    // The relay runs this callback for Plug::kill_after_upload, a mode this test does not set. The
    // relay is declared after the server it refers to, so it is destroyed before it.
    ServerRelay plug(server.port(), [&] { server.kill_now(); });
    Device home(server.api_address());
    // Travel reaches the server through the relay and home goes straight to it, so unplugging the
    // relay cuts off travel alone.
    Device travel(plug.address());
    home.register_account();
    travel.sign_in();

    // Unplugged only after the sign-in, which needs the server. From here on travel saves under
    // the account's id with no way to upload.
    plug.set(Plug::offline);
    travel.play(1, 1500, 25);
    ASSERT_TRUE(travel.wait_for_replies());
    EXPECT_EQ(travel.account_file(1)["cloud_pending"], true) << "kept on the device while offline";
    EXPECT_EQ(travel.cloud().status_text(), "Kayıt bu cihazda güvende; bulut bağlantısı yeniden denenecek.");
    // A second save before any upload went through: 1800 takes the place of 1500 in the account's
    // file, and it is the one expected on the server later.
    travel.save_at(1800);
    EXPECT_TRUE(home.server_record(1).empty()) << "nothing reached the server";

    plug.set(Plug::through);
    travel->mode = Mode::title;
    travel.press_sync();
    // press_sync waits for requests in flight; this also waits until no save is queued or being
    // written.
    ASSERT_TRUE(travel.wait_until([&] { return travel.cloud().pending.empty() && !travel.cloud().writing; }));
    EXPECT_EQ(travel.account_file(1)["checkpoint"], 1800);
    EXPECT_EQ(travel.account_file(1)["cloud_pending"], false);
    // The first upload the server takes for a chapter is revision 1. Had the saves at 1500 and
    // 1800 gone up one by one, this would be 2.
    EXPECT_EQ(travel.account_file(1)["cloud_revision"], 1);
    const json uploaded = home.server_record(1);
    EXPECT_EQ(uploaded.value("revision", 0), 1) << "the two offline saves went up as one";
    EXPECT_EQ(uploaded["state"]["checkpoint"], 1800) << "the latest of them";
    EXPECT_EQ(uploaded["state"]["gold"], 25);

    home->mode = Mode::title;
    home.press_sync();
    EXPECT_EQ(home.account_file(1)["checkpoint"], 1800) << "the other device continues from it";
    EXPECT_EQ(home->saved->checkpoint, 1800) << "and its title offers it";
    // Neither device held a run that differed from the one it synced with, so nothing had to be
    // set aside.
    EXPECT_TRUE(travel.backups(1).empty());
    EXPECT_TRUE(home.backups(1).empty());
}

// The server sees an offline device's saves only when it is back; a device
// that played meanwhile on top of an older state finds the newer one kept.
TEST(CloudAtTheServer, AnOfflineRunMeetingANewerCloudRunIsKeptBesideIt) {
    LocalServer server;
    ASSERT_TRUE(server.running());
    ServerRelay plug(server.port(), [&] { server.kill_now(); });
    Device home(server.api_address());
    Device travel(plug.address());
    home.register_account();
    travel.sign_in();

    plug.set(Plug::offline);
    travel.play(1, 1500, 25);
    ASSERT_TRUE(travel.wait_for_replies());
    home.play(1, 2000, 10);
    // Home's upload has to be answered before travel is plugged in again. Otherwise travel's 1500
    // could arrive first and become revision 1, and the test would show the opposite case.
    ASSERT_TRUE(home.wait_for_replies());

    plug.set(Plug::through);
    travel->mode = Mode::title;
    travel.press_sync();
    // Travel's unsent 1500 meets 2000 at revision 1: the file takes the server's run, 1500 goes to
    // a backup, and the server stays at revision 1.
    EXPECT_EQ(travel.account_file(1)["checkpoint"], 2000) << "the server's newer run came down";
    EXPECT_TRUE(has_checkpoint(travel.backups(1), 1500)) << "the offline run is kept";
    EXPECT_EQ(travel->message, "Başka cihazdaki güncel kayıt alındı; bu cihazın önceki kaydı yedeklendi.");
    const json stored = home.server_record(1);
    EXPECT_EQ(stored.value("revision", 0), 1) << "and it overwrote nothing there";
    EXPECT_EQ(stored["state"]["checkpoint"], 2000);
}

TEST(CloudAtTheServer, TwoDevicesSavingAtOnceKeepBothRuns) {
    LocalServer server;
    ASSERT_TRUE(server.running());
    Device one(server.api_address());
    Device two(server.api_address());
    one.register_account();
    two.sign_in();
    one.play(1, 2000, 10);
    ASSERT_TRUE(one.wait_for_replies());
    two->mode = Mode::title;
    two.press_sync();
    // Both devices now hold the run at 2000 as revision 1, the common state their next saves build
    // on.
    ASSERT_EQ(two.account_file(1)["cloud_revision"], 1);

    // Both resume the same run and save before either hears back.
    for (Device* device : {&one, &two}) {
        // Resuming, unlike the fresh start in play(), continues the synced run, so both uploads
        // follow from revision 1.
        device->game()._select_chapter(1);
        device->game()._start(true);
        device->game().mode = Mode::playing;
    }
    // Nothing polls the network between these two saves, so neither game can take in a reply
    // before the other has saved.
    one.save_at(3000);
    two.save_at(3500);
    ASSERT_TRUE(one.wait_for_replies());
    ASSERT_TRUE(two.wait_for_replies());

    const json stored = one.server_record(1);
    // One upload takes the record from revision 1 to 2. If both had been taken it would be 3, with
    // one run written over the other.
    EXPECT_EQ(stored.value("revision", 0), 2) << "exactly one upload was taken";
    const float kept = stored["state"].value("checkpoint", 0.0f);
    ASSERT_TRUE(kept == 3000 || kept == 3500);
    // Which upload arrives first is not fixed, so the roles are read from the server. If it kept
    // 3500, two is the winner, one is the loser and the lost run is 3000.
    Device& winner = kept == 3000 ? one : two;
    Device& loser = kept == 3000 ? two : one;
    const float lost = kept == 3000 ? 3500 : 3000;

    EXPECT_EQ(winner.account_file(1)["cloud_pending"], false);
    EXPECT_EQ(loser.account_file(1)["checkpoint"], kept) << "the loser now holds the run the server took";
    EXPECT_TRUE(has_checkpoint(loser.backups(1), lost)) << "and its own run is kept beside it";
    EXPECT_TRUE(loser.cloud().conflicted);
    EXPECT_EQ(loser->message, "Diğer cihazın güncel kaydı korundu. Devam etmek için ana menüden kaydı yükle.");

    // Played on while in conflict: kept aside, not uploaded over the newer run.
    loser.save_at(lost + 100);
    ASSERT_TRUE(loser.wait_for_replies());
    EXPECT_EQ(one.server_record(1)["state"].value("checkpoint", 0.0f), kept);

    // Back at the title and synced, the conflict ends: the flag clears, the run played meanwhile
    // turns up among the backups, and the separate file at concurrent_path is gone.
    loser->mode = Mode::title;
    loser.press_sync();
    EXPECT_FALSE(loser.cloud().conflicted);
    EXPECT_TRUE(has_checkpoint(loser.backups(1), lost + 100)) << "what was played in conflict is not left unread";
    EXPECT_FALSE(loser.files().exists(CloudProgress::concurrent_path(1, loser.owner())));
    EXPECT_EQ(one.server_record(1).value("revision", 0), 2) << "settling it overwrote nothing on the server";
}

TEST(CloudAtTheServer, AServerKilledBetweenStoringAnUploadAndReplyingSettlesOnTheNextSync) {
    // Held by pointer because the server is replaced halfway through. The callback below refers to
    // the pointer, so it kills whichever server is current.
    auto server = std::make_unique<LocalServer>();
    ASSERT_TRUE(server->running());
    // Copied now, because the object it comes from is replaced below. The second server opens the
    // same folder and finds the account and the stored run there.
    const std::string data = server->data_dir();
    ServerRelay plug(server->port(), [&] { server->kill_now(); });
    Device device(plug.address());
    device.register_account();

    // Set after registering, so that the upload of the save is the request that loses its reply.
    plug.set(Plug::kill_after_upload);
    device.play(1, 2600, 40);
    ASSERT_TRUE(device.wait_for_replies());
    EXPECT_EQ(device.account_file(1)["cloud_pending"], true) << "no reply came, so it is still to be sent";
    EXPECT_EQ(device.cloud().status_text(), "Kayıt bu cihazda güvende; bulut bağlantısı yeniden denenecek.");

    server = std::make_unique<LocalServer>(data);
    ASSERT_TRUE(server->running());
    // The device keeps the relay's address through the restart, and the relay is pointed at the
    // new server's port before traffic may pass again.
    plug.point_at(server->port());
    plug.set(Plug::through);
    device->mode = Mode::title;
    device.press_sync();
    // The run at 2600 is already stored as revision 1, so the sync has only to learn that: the
    // save stops being pending and takes revision 1.
    EXPECT_EQ(device.account_file(1)["cloud_pending"], false) << "the server had it: the same run, now settled";
    EXPECT_EQ(device.account_file(1)["cloud_revision"], 1);
    EXPECT_TRUE(device.cloud().pending.empty());

    // Checks that the device really took over revision 1, since this save is accepted on top of it
    // as revision 2 with no conflict and no backup.
    device.play(1, 3100, 45);
    ASSERT_TRUE(device.wait_for_replies());
    const json stored = device.server_record(1);
    EXPECT_EQ(stored.value("revision", 0), 2) << "the next save went up on top, with no conflict";
    EXPECT_EQ(stored["state"]["checkpoint"], 3100);
    EXPECT_TRUE(device.backups(1).empty()) << "no backup of a run the server already held";
    EXPECT_FALSE(device.cloud().conflicted);
}

}  // namespace
}  // namespace batu
