// Timed runs against our real server: a registered player's run of chapter
// one, played through by the scripted player, is ranked and shown in the
// ranking section; a result the server could not take waits on the device
// until the server is back and its owner signed in.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "core/json_file.h"
#include "hub_fixture.h"
#include "support/local_server.h"
#include "support/reference_picture.h"
#include "support/scripted_player.h"

namespace batu {
namespace {

using platform::Key;
using testing::GameOptions;
using testing::Hub;
using testing::LocalServer;
using testing::ScriptedPlayer;
using Clock = std::chrono::steady_clock;

GameOptions against(const LocalServer& server, const std::string& language = "tr") {
    GameOptions options;
    options.files["language.txt"] = language;
    options.settings.backend_address = server.api_address();
    return options;
}

struct Player : Hub {
    explicit Player(const LocalServer& server, const std::string& language = "tr") : Hub(against(server, language)) {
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

// The server takes a run no shorter than the time since it began, and the
// scripted player runs far faster than the clock: so the run is finished
// while the server is away, and its result waits on the device as long as
// a real run would have lasted, as an unsent result would for a player.
TEST(RankedAtTheServer, AFullRunOfChapterOneWaitsForTheServerAndItsOwnerAndIsRanked) {
    auto server = std::make_unique<LocalServer>();
    ASSERT_TRUE(server->running());
    const std::string data_dir = server->data_dir();
    Player player(*server);
    player.register_as("gulfem_12");
    const int owner = player.portal().client.owner_id();
    player.start_chapter();
    ScriptedPlayer script(player);
    const auto began = Clock::now();
    ASSERT_TRUE(script.play_to_boss_purse(60 * 300).purse_collected);
    ASSERT_TRUE(player.wait_for_replies());
    ASSERT_FALSE(player->run_id.empty()) << "registered at the first action";
    const std::string run_id = player->run_id;

    server->stop();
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
    server = std::make_unique<LocalServer>(data_dir);
    ASSERT_TRUE(server->running());
    ASSERT_EQ(setenv(BackendClient::API_OVERRIDE, server->api_address().c_str(), 1), 0);
    player.open("account");
    ASSERT_TRUE(player.tap_hub("Çıkış yap"));
    ASSERT_TRUE(player.wait_for_replies());
    player.register_as("ece_9");
    player.open("ranking");
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(PendingScores(player.files()).scores(), waiting) << "another account never sends it";

    const auto run_lasted = std::chrono::duration<double>(player->elapsed);
    std::this_thread::sleep_until(began + run_lasted);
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
