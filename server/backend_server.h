// The whole server: its store, the account rules, the game's endpoint and
// the browser build's files behind one HTTP listener with a bounded pool of
// workers, size limits and time-outs. Every request is logged in one line,
// without its headers or body, so no token, password or cookie is written
// anywhere.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/accounts.h"
#include "server/api.h"
#include "server/countries.h"
#include "server/passwords.h"
#include "server/progress.h"
#include "server/runs.h"
#include "server/static_files.h"
#include "server/store.h"

namespace batu::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787;  // 0: any free port
    std::string data_dir;
    std::string web_dir;   // empty: no files served
    // The folder holding the phone build's version.json and Batu-Android.apk,
    // served as the update manifest and the package; empty: neither.
    std::string updates_dir;
    std::string database;  // empty: SQLite inside data_dir
    std::string countries_file;
    ApiSettings api;
    PasswordCost password_cost = PasswordCost::interactive();
    RateLimits rate_limits;
    std::size_t threads = 32;
    std::size_t max_waiting_connections = 1024;
    std::size_t max_body_bytes = 256 * 1024;
    std::chrono::seconds read_timeout{5};
    std::chrono::seconds write_timeout{5};
    std::chrono::seconds keep_alive_timeout{3};
    WallClock run_clock = wall_clock_ms;
    // Where the request lines go; standard error when empty.
    std::function<void(const std::string&)> log;
};

class BackendServer {
public:
    // Ready to listen: the store is open and up to date. Null, with the
    // reason in `error`, when something it needs is missing.
    static std::unique_ptr<BackendServer> open(const ServerOptions& options, std::string& error);
    ~BackendServer();

    // Binds the host and port; the port bound, or nullopt.
    std::optional<int> bind();
    // Serves until stop(); false when it could not listen.
    bool serve();
    // From any thread, at any time after bind(): serve() returns soon after.
    void stop();

private:
    BackendServer(const ServerOptions& options, std::unique_ptr<Store> store, Countries countries);
    void add_routes();
    void serve_file(const httplib::Request& request, httplib::Response& response) const;
    static void send_file(const std::optional<std::string>& path, httplib::Response& response);
    void log_request(const httplib::Request& request, const httplib::Response& response) const;

    ServerOptions options_;
    std::unique_ptr<Store> store_;
    Countries countries_;
    Passwords passwords_;
    Accounts accounts_;
    Progress progress_;
    Runs runs_;
    Api api_;
    StaticFiles files_;
    httplib::Server http_;
    int listener_ = -1;  // the listening socket, once bound
    std::atomic<bool> serving_{false};
    std::atomic<bool> stop_requested_{false};
};

}  // namespace batu::server
