// What the server's tests share: a scratch folder, a real server on a free
// loopback port served from a thread of its own, the game's requests as the
// game sends them, and a fresh PostgreSQL database when ./dev test provides
// a cluster.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/backend_server.h"

namespace batu::server::testing {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

std::string countries_file();

// Cheap hashing, short time-outs, a few threads, limits no test reaches by accident.
ServerOptions test_options(const std::string& data_dir);

// The request lines a server logged.
class LogLines {
public:
    void add(const std::string& line);
    std::vector<std::string> lines() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Its request lines go to log() unless the options send them elsewhere.
class RunningServer {
public:
    explicit RunningServer(ServerOptions options);
    ~RunningServer();
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    int port() const { return port_; }
    std::vector<std::string> log() const { return log_->lines(); }

private:
    std::shared_ptr<LogLines> log_ = std::make_shared<LogLines>();
    std::unique_ptr<BackendServer> server_;
    int port_ = 0;
    std::thread serving_;
};

struct Reply {
    int status = 0;  // 0: no reply at all
    nlohmann::json body;
    httplib::Headers headers;

    std::string header(const std::string& name) const;
    std::string error() const;  // the "error" member, or ""
};

// The headers of the game's requests, with the session headers of a native
// build holding `token`.
httplib::Headers game_headers(const std::string& token = "");
// A browser build's: no session header, the session in its cookie.
httplib::Headers browser_headers(const std::string& cookie);

std::string api_path(const std::string& action);
Reply get(int port, const std::string& action, const httplib::Headers& headers = game_headers());
Reply post(int port, const std::string& action, const nlohmann::json& body,
           const httplib::Headers& headers = game_headers());
Reply register_player(int port, const std::string& username, const std::string& password = "correct horse",
                      const std::string& email = "", const std::string& country = "TR");
Reply login_player(int port, const std::string& login, const std::string& password = "correct horse");
// "batu_session=<token>" from a reply's Set-Cookie, "" when it set none.
std::string cookie_of(const Reply& reply);

// BATU_TEST_POSTGRES: the address of a cluster's "postgres" database; null when not set.
const char* postgres_cluster();

// A database of its own for one test, dropped after it.
class PostgresDatabase {
public:
    PostgresDatabase();
    ~PostgresDatabase();
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    bool made() const { return !url_.empty(); }
    const std::string& url() const { return url_; }
    // Ends every connection to it, as a database restart would.
    void cut_connections();

private:
    std::string name_;
    std::string url_;
};

}  // namespace batu::server::testing
