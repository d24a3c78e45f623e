#include "server_fixture.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace batu::server::testing {

TempDir::TempDir() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("batu-server-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string countries_file() { return std::string(BATU_SOURCE_DIR) + "/assets/countries.json"; }

ServerOptions test_options(const std::string& data_dir) {
    ServerOptions options;
    options.port = 0;
    options.data_dir = data_dir;
    options.countries_file = countries_file();
    options.password_cost = PasswordCost::minimal();
    options.threads = 8;
    options.rate_limits.per_address = 1000;
    options.rate_limits.per_account = 1000;
    return options;
}

void LogLines::add(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<std::string> LogLines::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

RunningServer::RunningServer(ServerOptions options) {
    if (!options.log) {
        auto log = log_;
        options.log = [log](const std::string& line) { log->add(line); };
    }
    std::string error;
    server_ = BackendServer::open(options, error);
    if (!server_) throw std::runtime_error("the server did not open: " + error);
    const auto port = server_->bind();
    if (!port) throw std::runtime_error("the server did not bind");
    port_ = *port;
    serving_ = std::thread([this] { server_->serve(); });
}

RunningServer::~RunningServer() {
    server_->stop();
    serving_.join();
}

std::string Reply::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? "" : found->second;
}

std::string Reply::error() const {
    return body.is_object() && body.contains("error") && body["error"].is_string() ? body["error"].get<std::string>()
                                                                                    : "";
}

httplib::Headers game_headers(const std::string& token) {
    httplib::Headers headers{{"Content-Type", "application/json"}, {"X-PG-Client", "batu"}};
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
        headers.emplace("X-PG-Session", token);
    }
    return headers;
}

httplib::Headers browser_headers(const std::string& cookie) {
    return {{"Content-Type", "application/json"}, {"X-PG-Client", "batu"}, {"Cookie", cookie}};
}

std::string api_path(const std::string& action) { return "/api/index.php?action=" + action; }

namespace {
Reply reply_of(const httplib::Result& result) {
    Reply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.body = nlohmann::json::parse(result->body, nullptr, false);
    reply.headers = result->headers;
    return reply;
}

httplib::Client client_for(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
}
}  // namespace

Reply get(int port, const std::string& action, const httplib::Headers& headers) {
    auto client = client_for(port);
    return reply_of(client.Get(api_path(action), headers));
}

Reply post(int port, const std::string& action, const nlohmann::json& body, const httplib::Headers& headers) {
    auto client = client_for(port);
    const auto type = headers.find("Content-Type");
    return reply_of(client.Post(api_path(action), headers, body.dump(),
                                type == headers.end() ? "text/plain" : type->second.c_str()));
}

Reply register_player(int port, const std::string& username, const std::string& password, const std::string& email,
                      const std::string& country) {
    return post(port, "register",
                {{"username", username},
                 {"password", password},
                 {"email", email.empty() ? username + "@example.com" : email},
                 {"country", country}});
}

Reply login_player(int port, const std::string& login, const std::string& password) {
    return post(port, "login", {{"username", login}, {"password", password}});
}

std::string cookie_of(const Reply& reply) {
    const std::string header = reply.header("Set-Cookie");
    return header.substr(0, header.find(';'));
}

const char* postgres_cluster() {
    const char* url = std::getenv("BATU_TEST_POSTGRES");
    return url && *url ? url : nullptr;
}

namespace {
// The cluster's address with another database in place of its own.
std::string with_database(const std::string& url, const std::string& name) {
    const std::size_t scheme = url.find("://");
    const std::size_t path = url.find('/', scheme + 3);
    if (scheme == std::string::npos || path == std::string::npos) return "";
    const std::size_t query = url.find('?', path);
    return url.substr(0, path + 1) + name + (query == std::string::npos ? "" : url.substr(query));
}

// Runs one statement of the tests' own on the cluster's maintenance database.
bool on_cluster(const std::string& sql, const std::vector<std::string>& values = {}) {
    PGconn* conn = PQconnectdb(postgres_cluster());
    std::vector<const char*> pointers;
    for (const std::string& value : values) pointers.push_back(value.c_str());
    PGresult* result = PQstatus(conn) == CONNECTION_OK
                           ? PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, pointers.data(), nullptr,
                                          nullptr, 0)
                           : nullptr;
    const bool ok = result && (PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK);
    PQclear(result);
    PQfinish(conn);
    return ok;
}
}  // namespace

PostgresDatabase::PostgresDatabase() {
    if (!postgres_cluster()) return;
    static std::atomic<int> made{0};
    name_ = "batu_test_" + std::to_string(getpid()) + "_" + std::to_string(made++) + "_" +
            std::to_string(std::random_device{}() % 100000);
    if (on_cluster("CREATE DATABASE " + name_)) url_ = with_database(postgres_cluster(), name_);
}

PostgresDatabase::~PostgresDatabase() {
    if (!name_.empty()) on_cluster("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
}

void PostgresDatabase::cut_connections() {
    on_cluster("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1", {name_});
}

}  // namespace batu::server::testing
