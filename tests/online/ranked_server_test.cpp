// Timed runs against our real server: a registered player's run of chapter
// one, played through by the scripted player, is ranked and shown in the
// ranking section; a result the server could not take waits on the device
// until the server is back and its owner signed in.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "core/json_file.h"
#include "hub_fixture.h"
#include "server/backend_server.h"
#include "support/reference_picture.h"
#include "support/scripted_player.h"

namespace batu {
namespace {

using platform::Key;
using testing::GameOptions;
using testing::Hub;
using testing::ScriptedPlayer;

// Our server, run inside the test on a clock the test can wind on: it takes
// no run shorter than the time since the run began, and the scripted player
// plays far faster than real time.
class WoundServer {
public:
    WoundServer(const std::string& data_dir, const std::atomic<std::int64_t>& ahead_ms) {
        server::ServerOptions options;
        options.port = 0;
        options.data_dir = data_dir;
        options.countries_file = BATU_SOURCE_DIR "/assets/countries.json";
        options.password_cost = server::PasswordCost::minimal();
        options.run_clock = [&ahead_ms] { return server::wall_clock_ms() + ahead_ms.load(); };
        options.log = [](const std::string&) {};
        std::string error;
        server_ = server::BackendServer::open(options, error);
        if (!server_) return;
        port_ = server_->bind().value_or(0);
        if (port_ > 0) serving_ = std::thread([this] { server_->serve(); });
    }
    ~WoundServer() {
        if (serving_.joinable()) {
            server_->stop();
            serving_.join();
        }
    }
    bool running() const { return port_ > 0; }
    std::string api_address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/index.php"; }

private:
    std::unique_ptr<server::BackendServer> server_;
    int port_ = 0;
    std::thread serving_;
};

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "batu-ranked-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

GameOptions against(const WoundServer& server, const std::string& language = "tr") {
    GameOptions options;
    options.files["language.txt"] = language;
    options.settings.backend_address = server.api_address();
    return options;
}

struct Player : Hub {
    explicit Player(const WoundServer& server, const std::string& language = "tr") : Hub(against(server, language)) {
        EXPECT_TRUE(wait_for_replies());
    }
    void register_as(const std::string& name) {
        open("register");
        ASSERT_TRUE(fill("Kullanıcı adı (3–24 harf/rakam/_)", name));
        ASSERT_TRUE(fill("E-posta", name + "@example.com"));
        ASSERT_TRUE(fill("Şifre · en az 8 karakter", "uzun bir şifre"));
        ASSERT_TRUE(tap_hub("Üye ol"));
        ASSERT_TRUE(wait_for_replies());
        ASSERT_TRUE(portal().client.user);
        portal().hide();
    }
    // From the title into play, skipping the story.
    void start_chapter() {
        ASSERT_TRUE(tap_button("start"));
        // Signed in, the start first brings the cloud saves up to date.
        ASSERT_TRUE(wait_until([&] { return !game().cloud_start_busy; }));
        tap_key(Key::enter);
        ASSERT_EQ(game().mode, Mode::playing);
    }
};

std::vector<std::string> row_texts(Hub& hub) {
    std::vector<std::string> rows;
    for (const auto* label : testing::hub_widgets<widgets::Label>(hub.game()))
        if (label->text().find('\n') != std::string::npos) rows.push_back(label->text());
    return rows;
}

// The run is finished while the server is away, and its result waits on the
// device, as an unsent result would for a player, until the server is back
// (its clock wound on by the run's length) and the run's owner signed in.
TEST(RankedAtTheServer, AFullRunOfChapterOneWaitsForTheServerAndItsOwnerAndIsRanked) {
    TempFolder data;
    std::atomic<std::int64_t> ahead_ms{0};
    auto server = std::make_unique<WoundServer>(data.path, ahead_ms);
    ASSERT_TRUE(server->running());
    Player player(*server);
    player.register_as("gulfem_12");
    const int owner = player.portal().client.owner_id();
    player.start_chapter();
    ScriptedPlayer script(player);
    ASSERT_TRUE(script.play_to_boss_purse(60 * 300).purse_collected);
    ASSERT_TRUE(player.wait_for_replies());
    ASSERT_FALSE(player->run_id.empty()) << "registered at the first action";
    const std::string run_id = player->run_id;

    server.reset();
    ASSERT_TRUE(script.walk_into_shop(60 * 20));
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(player->ranking_status, "Derece gönderilemedi. Sıralamayı açınca yeniden denenecek.");
    const auto waiting = PendingScores(player.files()).scores();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].run_id, run_id);
    EXPECT_EQ(waiting[0].user_id, owner);
    const int points = player->_points();
    const int gold = player->total_gold;
    const int kills = player->enemy_kills;

    // Back, on another port.
    server = std::make_unique<WoundServer>(data.path, ahead_ms);
    ASSERT_TRUE(server->running());
    ASSERT_EQ(setenv(BackendClient::API_OVERRIDE, server->api_address().c_str(), 1), 0);
    player.open("account");
    ASSERT_TRUE(player.tap_hub("Çıkış yap"));
    ASSERT_TRUE(player.wait_for_replies());
    player.register_as("ece_9");
    player.open("ranking");
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(PendingScores(player.files()).scores(), waiting) << "another account never sends it";

    ahead_ms += std::int64_t(player->elapsed * 1000) + 1000;
    player.open("account");
    ASSERT_TRUE(player.tap_hub("Çıkış yap"));
    ASSERT_TRUE(player.wait_for_replies());
    player.open("account");
    ASSERT_TRUE(player.fill("Kullanıcı adı veya e-posta", "gulfem_12"));
    ASSERT_TRUE(player.fill("Şifre · en az 8 karakter", "uzun bir şifre"));
    ASSERT_TRUE(player.tap_hub("Giriş yap"));
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_TRUE(PendingScores(player.files()).empty()) << "sent as soon as its owner is back";
    EXPECT_EQ(player->ranking_status, "Derecen sıralamaya kaydedildi!");

    // The same report again is taken and changes nothing; a forged one is refused.
    const nlohmann::json report = finish_body(waiting[0]);
    nlohmann::json forged = report;
    forged["gold"] = 99999;
    std::vector<std::string> answers;
    for (const nlohmann::json& body : {report, forged})
        player.portal().client._request("finish", body, [&answers](const BackendReply& reply) {
            answers.push_back(reply.ok() ? "ok" : reply.error());
        });
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "run_refused"}));

    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        const bool en = std::string(language) == "en";
        player->language = language;
        player.open("ranking");
        ASSERT_TRUE(player.wait_for_replies());
        player.draw();
        char row[160];
        std::snprintf(row, sizeof row, en ? "1. gulfem_12 [TR]  ·  %d pts\n     %d gold · %d enemies · %d hearts · %.1f s"
                                          : "1. gulfem_12 [TR]  ·  %d puan\n     %d altın · %d düşman · %d can · %.1f s",
                      points, gold, kills, waiting[0].hits, waiting[0].seconds);
        EXPECT_EQ(row_texts(player), std::vector<std::string>{row}) << "one row, scored as the game scores it";
        EXPECT_TRUE(player.shows(en ? "Personal bests · Top 50" : "Her oyuncunun en iyi derecesi · İlk 50"));
        const std::string problem = testing::compare_with_reference(
            *player.canvas().read_image(), std::string("online/reference/hub-ranking-rows-") + language + ".png");
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

}  // namespace
}  // namespace batu
