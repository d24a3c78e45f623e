// Requests per second and latency of the server on loopback, for "me" (one
// session lookup) and "login" (one Argon2id verification at the players'
// cost), from a few clients with kept-alive connections over a few seconds.
// The server runs in this process on SQLite in a scratch folder, or on the
// PostgreSQL database given as the first argument.
//
//   batu_server_bench [postgresql://...]
#include <httplib.h>

#include <stdlib.h>

#include <algorithm>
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

namespace {

using namespace batu::server;
using Clock = std::chrono::steady_clock;

constexpr int CLIENTS = 4;
constexpr auto RUN_TIME = std::chrono::seconds(3);
constexpr const char* PLAYER = "bench_player";
constexpr const char* PASSWORD = "bench password";

struct Run {
    std::vector<double> milliseconds;
    int failed = 0;
    double seconds = 0;
};

// Each client sends `request` over and over until the time is up.
Run measure(int port, const std::function<bool(httplib::Client&)>& request) {
    std::vector<Run> per_client(CLIENTS);
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    const auto end = start + RUN_TIME;
    for (int c = 0; c < CLIENTS; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // as the game's HTTP client does
            while (Clock::now() < end) {
                const auto sent = Clock::now();
                const bool ok = request(client);
                per_client[c].milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!ok) ++per_client[c].failed;
            }
        });
    }
    for (std::thread& client : clients) client.join();
    Run all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const Run& run : per_client) {
        all.milliseconds.insert(all.milliseconds.end(), run.milliseconds.begin(), run.milliseconds.end());
        all.failed += run.failed;
    }
    std::sort(all.milliseconds.begin(), all.milliseconds.end());
    return all;
}

double percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())))];
}

void report(const char* action, const Run& run) {
    std::printf("%-6s %d clients %4.1f s %8zu requests %9.0f req/s   p50 %7.2f ms   p99 %7.2f ms   %d failed\n", action,
                CLIENTS, run.seconds, run.milliseconds.size(), double(run.milliseconds.size()) / run.seconds,
                percentile(run.milliseconds, 0.50), percentile(run.milliseconds, 0.99), run.failed);
}

httplib::Headers game_headers(const std::string& token = "") {
    httplib::Headers headers{{"Content-Type", "application/json"}, {"X-PG-Client", "batu"}};
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return headers;
}

bool ok_reply(const httplib::Result& result) {
    return result && result->status == 200 && nlohmann::json::parse(result->body, nullptr, false).value("ok", false);
}

}  // namespace

int main(int argc, char** argv) {
    char scratch_template[] = "/tmp/batu-server-bench-XXXXXX";
    const char* scratch = mkdtemp(scratch_template);
    if (!scratch) return 1;

    ServerOptions options;
    options.port = 0;
    options.data_dir = scratch;
    options.database = argc > 1 ? argv[1] : "";
    options.countries_file = std::string(BATU_SOURCE_DIR) + "/assets/countries.json";
    options.rate_limits = {1 << 30, 1 << 30};
    options.log = [](const std::string&) {};
    std::string error;
    auto server = BackendServer::open(options, error);
    const auto port = server ? server->bind() : std::nullopt;
    if (!port) {
        std::fprintf(stderr, "batu_server_bench: %s\n", server ? "cannot listen" : error.c_str());
        return 1;
    }
    std::thread serving([&] { server->serve(); });

    httplib::Client setup("127.0.0.1", *port);
    const std::string registration = nlohmann::json{{"username", PLAYER}, {"password", PASSWORD},
                                                    {"email", std::string(PLAYER) + "@example.com"}, {"country", "TR"}}
                                         .dump();
    auto registered = setup.Post("/api/index.php?action=register", game_headers(), registration, "application/json");
    if (!registered || registered->status != 200) {
        registered = setup.Post("/api/index.php?action=login", game_headers(),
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
        const std::string login = nlohmann::json{{"username", PLAYER}, {"password", PASSWORD}}.dump();
        report("login", measure(*port, [&](httplib::Client& client) {
                   return ok_reply(client.Post("/api/index.php?action=login", game_headers(), login, "application/json"));
               }));
    }

    server->stop();
    serving.join();
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return token.empty() ? 1 : 0;
}
