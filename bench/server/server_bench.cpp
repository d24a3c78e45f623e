// Requests per second and latency of the server on loopback, for "me" (one
// session lookup) and "login" (one Argon2id verification at the players'
// cost), from a few clients with kept-alive connections over a few seconds;
// then cloud saves uploaded by 1,000 players, a fixed number each; then the
// rankings of 10,000 players with 100,000 finished runs between them.
// The server runs in this process on SQLite in a scratch folder, or on the
// PostgreSQL database given as the first argument.
//
//   batu_server_bench [postgresql://...]
#include <httplib.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/backend_server.h"
#include "server/store.h"

namespace {

using namespace batu::server;
using Clock = std::chrono::steady_clock;

// Also the client count that report prints by default, so a measurement with another number has to
// pass its own.
constexpr int CLIENTS = 4;
constexpr auto RUN_TIME = std::chrono::seconds(3);
constexpr const char* PLAYER = "bench_player";
constexpr const char* PASSWORD = "bench password";
constexpr int UPLOAD_PLAYERS = 1000;
// 1,000 players with 5 uploads each make 5,000 saves, shared by the 16 clients.
constexpr int UPLOADS_EACH = 5;
constexpr int UPLOAD_CLIENTS = 16;
constexpr int RANKED_PLAYERS = 10000;
// Divided by RANKED_PLAYERS as whole numbers, which gives 10 runs a player; keep it a multiple, or
// the total printed later would not be the number stored.
constexpr int RANKED_RUNS = 100000;
constexpr int SETUP_THREADS = 8;
// About the size of a chapter-three save with half its world taken.
constexpr std::size_t STATE_BYTES = 3000;
const char* const PLATFORMS[] = {"android", "web", "windows"};

// The result of one client, or of all after joined. A failed request is in both milliseconds and
// failed. Only joined fills in seconds and sorts the latencies.
struct Run {
    std::vector<double> milliseconds;
    int failed = 0;
    double seconds = 0;
};

// The clients' runs as one, timed from `start`, latencies in order.
Run joined(const std::vector<Run>& per_client, Clock::time_point start) {
    Run all;
    // Callers join their threads first, so this is the real time until the last reply, not the
    // planned run time.
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const Run& run : per_client) {
        all.milliseconds.insert(all.milliseconds.end(), run.milliseconds.begin(), run.milliseconds.end());
        all.failed += run.failed;
    }
    // percentile reads by position and relies on this order.
    std::sort(all.milliseconds.begin(), all.milliseconds.end());
    return all;
}

// Each client sends `request` over and over until the time is up.
Run measure(int port, const std::function<bool(httplib::Client&)>& request) {
    // The slots exist before the threads start and each thread writes to its own, so no lock is
    // needed.
    std::vector<Run> per_client(CLIENTS);
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    const auto end = start + RUN_TIME;
    for (int c = 0; c < CLIENTS; ++c) {
        // c is copied because the loop goes on changing it; the rest can be held by reference
        // because all threads are joined before the function returns.
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // as the game's HTTP client does
            // The clock is looked at between requests. One sent just before the end is still
            // finished and counted, so a run lasts slightly longer than RUN_TIME.
            while (Clock::now() < end) {
                const auto sent = Clock::now();
                // All clients call the same function at once, so whatever it captures must be
                // constant or atomic.
                const bool ok = request(client);
                per_client[c].milliseconds.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!ok) ++per_client[c].failed;
            }
        });
    }
    for (std::thread& client : clients) client.join();
    return joined(per_client, start);
}

// Takes the value at the position fraction * size: of 200 latencies p50 is index 100 and p99 index
// 198. The limit keeps a fraction of 1 on the last value, and an empty run gives 0.
double percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())))];
}

// The rate is all requests divided by the elapsed time, failed ones included, so read it together
// with the failed count.
void report(const char* action, const Run& run, int clients = CLIENTS) {
    std::printf("%-11s %2d clients %5.1f s %8zu requests %9.0f req/s   p50 %7.2f ms   p99 %7.2f ms   %d failed\n",
                action, clients, run.seconds, run.milliseconds.size(), double(run.milliseconds.size()) / run.seconds,
                percentile(run.milliseconds, 0.50), percentile(run.milliseconds, 0.99), run.failed);
}

// Without a token no Authorization header is sent, as for register, login and the rankings.
httplib::Headers game_headers(const std::string& token = "") {
    httplib::Headers headers{{"Content-Type", "application/json"}, {"X-PG-Client", "batu"}};
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return headers;
}

// A reply counts as good when the connection worked, the status is 200 and the body says "ok":
// true; a body object without that field counts as failed.
bool ok_reply(const httplib::Result& result) {
    return result && result->status == 200 && nlohmann::json::parse(result->body, nullptr, false).value("ok", false);
}

// One uploading player: the token from registration and the revision of the last accepted save, 0
// before the first. One client owns each player during the uploads.
struct Player {
    std::string token;
    std::int64_t revision = 0;
};

// Players for the uploads, registered at the cheapest password cost: the
// time goes to their saves, not to hashing.
std::vector<Player> register_players(int port) {
    std::vector<Player> players(UPLOAD_PLAYERS);
    std::vector<std::thread> threads;
    for (int t = 0; t < SETUP_THREADS; ++t)
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            // Thread t takes every eighth player from t on, so thread 3 registers 3, 11, 19 and so
            // on. No two threads touch the same entry.
            for (int i = t; i < UPLOAD_PLAYERS; i += SETUP_THREADS) {
                const std::string name = "uploader" + std::to_string(i);
                const auto reply = client.Post("/api/index.php?action=register", game_headers(),
                                               nlohmann::json{{"username", name},
                                                              {"password", PASSWORD},
                                                              {"email", name + "@example.com"},
                                                              {"country", "TR"}}
                                                   .dump(),
                                               "application/json");
                // If no reply comes the token stays empty, which main takes as a failed set-up.
                if (reply) players[i].token = nlohmann::json::parse(reply->body, nullptr, false).value("token", "");
            }
        });
    for (std::thread& thread : threads) thread.join();
    return players;
}

// Each client uploads for its own players in turn, each on the revision its
// last upload gave, so no upload meets a conflict and every failure counts.
Run measure_uploads(int port, std::vector<Player>& players) {
    // Filler that brings the state to a realistic size; it is built once and read by all clients.
    const std::string padding(STATE_BYTES, 'x');
    std::vector<Run> per_client(UPLOAD_CLIENTS);
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    for (int c = 0; c < UPLOAD_CLIENTS; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // The rounds are the outer loop, so a client saves once for all its players before any
            // of them saves again. Client 5 goes through players 5, 21, 37 and so on, and since no
            // other client has them, their revisions need no lock.
            for (int round = 0; round < UPLOADS_EACH; ++round)
                for (int i = c; i < UPLOAD_PLAYERS; i += UPLOAD_CLIENTS) {
                    Player& player = players[i];
                    // The body is built before the clock is read, so its cost is not in the
                    // latency, though it is in the total time behind the request rate. The
                    // checkpoint changes with the round, so a player's saves differ.
                    const std::string body =
                        nlohmann::json{{"chapter", 1},
                                       {"revision", player.revision},
                                       {"state", {{"checkpoint", 130 + round}, {"run_user", i}, {"padding", padding}}},
                                       {"purchases", {{"boots", true}}}}
                            .dump();
                    const auto sent = Clock::now();
                    const auto reply =
                        client.Post("/api/index.php?action=save_progress", game_headers(player.token), body,
                                    "application/json");
                    per_client[c].milliseconds.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    if (!ok_reply(reply)) {
                        ++per_client[c].failed;
                        // The revision stays at the last accepted save, and the failed one is not
                        // sent again.
                        continue;
                    }
                    const auto saved = nlohmann::json::parse(reply->body);
                    // The next save of this player must name the revision the server has just
                    // given, or it would count as a conflict.
                    player.revision = saved["chapters"]["1"]["revision"].get<std::int64_t>();
                }
        });
    for (std::thread& client : clients) client.join();
    return joined(per_client, start);
}

// Straight into the store beside the server: the accounts and runs of the
// rankings, spread over the chapters and platforms. False when any failed.
bool fill_rankings(Store& store) {
    // Shared by the threads and only ever set to false, so one failure ends all the loops at their
    // next check.
    std::atomic<bool> ok{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < SETUP_THREADS; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < RANKED_PLAYERS && ok; i += SETUP_THREADS) {
                const std::string name = "ranked" + std::to_string(i);
                const auto account =
                    store.create_account({name, name, name + "@example.com", name + "@example.com", "TR", "-", 1});
                // Clearing ok also keeps the loop below from starting, so no run is stored for an
                // account that was not made.
                if (!account.done()) ok = false;
                for (int r = 0; r < RANKED_RUNS / RANKED_PLAYERS && ok; ++r) {
                    // Ten runs in a row over five chapters give each player two runs in each
                    // chapter, and the platforms turn in the same way in threes.
                    const int chapter = 1 + (i + r) % 5;
                    std::string id = std::to_string(i);
                    // The dash keeps player and run apart: 12-3 and 1-23 would otherwise both read
                    // 123.
                    id += '-';
                    id += std::to_string(r);
                    const NewRun run{id, account.value, PLATFORMS[(i + r) % 3], chapter, 1};
                    // The factors scatter the gold over 0 to 999 while giving the same data each
                    // time. For i = 1 and r = 1 the sum is 112648, so the gold is 648.
                    const int gold = (i * 7919 + r * 104729) % 1000;
                    // The times lie between 1000 and 300999 centiseconds, below the 360000 the
                    // score formula subtracts from, so the time bonus stays positive.
                    const std::int64_t centiseconds = 1000 + (i * 31 + r * 17) % 300000;
                    // More gold and a shorter time both raise the last figure. With i = 1 and r =
                    // 1, gold 648 and 1048 centiseconds give 6480 + 7179 = 13659.
                    const FinishedRun finished{run.id, run.account_id, run.platform, chapter,
                                               {gold, 3, 1, 0, centiseconds, gold * 10 + (360000 - centiseconds) / 50},
                                               1000 + r};
                    // The run has to be stored before it can be finished; if adding fails, the
                    // second call is not made.
                    if (!store.add_run(run).done() || !store.finish_run(finished).done()) ok = false;
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    return ok;
}

}  // namespace

// Three servers run one after another: the first with the ordinary password cost for "me" and
// "login", the second with cheap passwords for the uploads, the third for the rankings. Each is
// stopped before the next is opened.
int main(int argc, char** argv) {
    char scratch_template[] = "/tmp/batu-server-bench-XXXXXX";
    // mkdtemp writes the folder's real name into the array and returns a pointer to it, so the
    // array must be writable and live until the folder is removed at the end.
    const char* scratch = mkdtemp(scratch_template);
    if (!scratch) return 1;

    ServerOptions options;
    // Port 0 lets the system choose a free port, and bind returns the one it chose. The options
    // keep the 0, so each later server gets a port of its own.
    options.port = 0;
    options.data_dir = scratch;
    options.database = argc > 1 ? argv[1] : "";
    options.countries_file = std::string(BATU_SOURCE_DIR) + "/assets/countries.json";
    // Limits of about a billion, far above what a run sends from its single address, so the
    // server's work is measured and not its refusals.
    options.rate_limits = {1 << 30, 1 << 30};
    // Log lines are dropped, so writing them takes no time from the requests.
    options.log = [](const std::string&) {};
    std::string error;
    auto server = BackendServer::open(options, error);
    const auto port = server ? server->bind() : std::nullopt;
    if (!port) {
        std::fprintf(stderr, "batu_server_bench: %s\n", server ? "cannot listen" : error.c_str());
        return 1;
    }
    // serve holds this thread until stop is called, while the clients run from the main thread.
    std::thread serving([&] { server->serve(); });

    httplib::Client setup("127.0.0.1", *port);
    const std::string registration = nlohmann::json{
        {"username", PLAYER},
        {"password", PASSWORD},
        {"email", std::string(PLAYER) + "@example.com"},
        {"country", "TR"}}.dump();
    auto registered = setup.Post("/api/index.php?action=register", game_headers(), registration, "application/json");
    // A database given as an argument may still hold the bench player from an earlier run.
    // Registration then fails and signing in gives the token instead.
    if (!registered || registered->status != 200) {
        registered =
            setup.Post("/api/index.php?action=login", game_headers(),
                       nlohmann::json{{"username", PLAYER}, {"password", PASSWORD}}.dump(), "application/json");
    }
    const std::string token =
        registered ? nlohmann::json::parse(registered->body, nullptr, false).value("token", "") : "";
    if (token.empty()) {
        std::fprintf(stderr, "batu_server_bench: cannot sign the bench player in\n");
    } else {
        std::printf("batu-server on loopback, %s, %d clients for %lld s each\n",
                    options.database.empty() ? "SQLite" : "PostgreSQL", CLIENTS, (long long)RUN_TIME.count());
        report("me", measure(*port, [&](httplib::Client& client) {
                   return ok_reply(client.Get("/api/index.php?action=me", game_headers(token)));
               }));
        // Built once outside the measurement and only read by the clients.
        const std::string login = nlohmann::json{{"username", PLAYER}, {"password", PASSWORD}}.dump();
        report(
            "login", measure(*port, [&](httplib::Client& client) {
                return ok_reply(client.Post("/api/index.php?action=login", game_headers(), login, "application/json"));
            }));
    }

    // The order matters: stop makes serve return, join waits for its thread, and only then may the
    // server be destroyed, because that thread uses it by reference.
    server->stop();
    serving.join();
    server.reset();

    // The uploads and the rankings, on a server whose passwords are cheap to make.
    options.password_cost = PasswordCost::minimal();
    // Becomes the exit code at the end. It starts as false when the bench player could not sign
    // in, and each later set-up that fails, or a failed upload or rankings request, clears it.
    bool measured = !token.empty();
    // The options are the same but for the password cost, so this server opens the data the first
    // one left.
    server = BackendServer::open(options, error);
    const auto second_port = server ? server->bind() : std::nullopt;
    if (!second_port) {
        std::fprintf(stderr, "batu_server_bench: %s\n", server ? "cannot listen" : error.c_str());
        return 1;
    }
    serving = std::thread([&] { server->serve(); });
    std::vector<Player> players = register_players(*second_port);
    // One missing token is enough to skip the uploads, since that player's saves would all be
    // refused and spoil the figures.
    const bool registered_all =
        std::all_of(players.begin(), players.end(), [](const Player& player) { return !player.token.empty(); });
    if (!registered_all) {
        std::fprintf(stderr, "batu_server_bench: cannot register the uploading players\n");
        measured = false;
    } else {
        std::printf("cloud saves: %d players, %d uploads each of a %zu-byte state\n", UPLOAD_PLAYERS, UPLOADS_EACH,
                    STATE_BYTES);
        const Run uploads = measure_uploads(*second_port, players);
        report("save", uploads, UPLOAD_CLIENTS);
        measured = measured && uploads.failed == 0;
    }

    server->stop();
    serving.join();
    server.reset();

    // The rankings are read, not written, while measured: on SQLite their
    // set-up goes to memory when the machine has a memory file system, so
    // that 200,000 transactions do not each wait for the disk.
    char rankings_template[] = "/dev/shm/batu-rankings-XXXXXX";
    // Null when there is no /dev/shm or no folder can be made in it; the rankings then stay in the
    // scratch folder.
    const char* rankings_dir = std::filesystem::is_directory("/dev/shm") ? mkdtemp(rankings_template) : nullptr;
    if (options.database.empty() && rankings_dir) options.data_dir = rankings_dir;
    server = BackendServer::open(options, error);
    const auto rankings_port = server ? server->bind() : std::nullopt;
    if (!rankings_port) {
        std::fprintf(stderr, "batu_server_bench: %s\n", server ? "cannot listen" : error.c_str());
        return 1;
    }
    serving = std::thread([&] { server->serve(); });
    // A second store on the same database as the running server, so the set-up goes round HTTP and
    // the server still finds the rows.
    auto store = open_store(options.database, options.data_dir, SETUP_THREADS, error);
    const auto setup_start = Clock::now();
    if (!store || !fill_rankings(*store)) {
        std::fprintf(stderr, "batu_server_bench: cannot fill the rankings%s%s\n", store ? "" : ": ", error.c_str());
        measured = false;
    } else {
        std::printf("rankings: %d players, %d runs (set up in %.1f s)\n", RANKED_PLAYERS, RANKED_RUNS,
                    std::chrono::duration<double>(Clock::now() - setup_start).count());
        // Counted across all clients, so the four filters take turns whichever client asks next.
        // It is atomic because the clients raise it at the same time.
        std::atomic<int> query{0};
        const Run rankings = measure(*rankings_port, [&](httplib::Client& client) {
            static const char* const FILTERS[] = {"platform=all&chapter=1", "platform=web&chapter=2",
                                                  "platform=android&chapter=3", "platform=all&chapter=all"};
            const std::string path = std::string("/api/index.php?action=leaderboard&") + FILTERS[query++ % 4];
            return ok_reply(client.Get(path, game_headers()));
        });
        report("leaderboard", rankings);
        measured = measured && rankings.failed == 0;
    }
    // The store closes before the server stops, and both are gone before their folders are
    // deleted.
    store.reset();
    server->stop();
    serving.join();
    server.reset();
    std::error_code ec;
    // With an error code given, a folder that cannot be removed raises no exception and does not
    // change the result.
    std::filesystem::remove_all(scratch, ec);
    if (rankings_dir) std::filesystem::remove_all(rankings_dir, ec);
    return measured ? 0 : 1;
}
