/*
 * Puts the store, the rules, the endpoint and the file folders behind one HTTP listener. open()
 * checks the options and opens the store, then the constructor wires the parts and add_routes()
 * sets limits, routes and fallbacks. After that bind() must come before serve(), which blocks
 * until another thread calls stop(). A request has its start time noted, goes to the endpoint or a
 * file, and ends as one log line.
 */
#include "server/backend_server.h"

#include <sys/socket.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include "server/worker_pool.h"

namespace batu::server {

namespace {

// The routes are regular expressions matched against the whole path, hence the escaped dots. This
// one must change together with API_PATH.
constexpr const char* API_ROUTE = R"(/api/index\.php)";
constexpr const char* ANY_PATH = R"(/.*)";
// The update manifest and the phone package, each one file of the updates folder.
constexpr const char* MANIFEST_ROUTE = R"(/batu/version\.json)";
constexpr const char* PACKAGE_ROUTE = R"(/downloads/Batu-Android\.apk)";
constexpr const char* MANIFEST_FILE = "version.json";
constexpr const char* PACKAGE_FILE = "Batu-Android.apk";
constexpr std::size_t KEEP_ALIVE_REQUESTS = 100;
constexpr std::size_t FILE_CHUNK_BYTES = 64 * 1024;
constexpr std::size_t LOGGED_ACTION_MAX = 32;
// The library listens with a backlog of five, which turns a burst of players
// into dropped handshakes; the system lets a bound socket ask for more.
constexpr int LISTEN_BACKLOG = 1024;

// Set as a request is routed, read when its line is logged: both happen on
// the worker serving the connection.
thread_local std::chrono::steady_clock::time_point request_started;

// A request's own texts may not forge log lines or hide in escapes.
std::string printable(const std::string& text, std::size_t max) {
    // The limit counts bytes of the input, and an escaped byte grows to four characters: a
    // newline, 0x0a, comes out as \x0a. The backslash is escaped too, so that a typed \x0a cannot
    // pass for an escaped byte.
    std::string out;
    for (char c : text.substr(0, max)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

std::string utc_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Picks the code for a status the listener set by itself; one not named here becomes server_error.
Error error_for_status(int status) {
    switch (status) {
        case 400: return Error::bad_request;
        case 404: return Error::unknown_action;
        case 405: return Error::method_not_allowed;
        case 413: return Error::too_large;
        default: return Error::server_error;
    }
}

}  // namespace

std::unique_ptr<BackendServer> BackendServer::open(const ServerOptions& options, std::string& error) {
    // Comes first because the constructor of Passwords, run below, draws a random token and hashes
    // it, which needs libsodium started.
    if (!start_crypto()) {
        error = "libsodium cannot start";
        return nullptr;
    }
    auto countries = Countries::read(options.countries_file);
    if (!countries) {
        error = "cannot read the countries list " + options.countries_file;
        return nullptr;
    }
    if (!options.web_dir.empty() && !StaticFiles(options.web_dir).enabled()) {
        error = "the web folder " + options.web_dir + " is not a folder";
        return nullptr;
    }
    if (!options.updates_dir.empty() && !std::filesystem::is_directory(options.updates_dir)) {
        error = "the updates folder " + options.updates_dir + " is not a folder";
        return nullptr;
    }
    auto store = open_store(options.database, options.data_dir, int(options.threads), error);
    if (!store) return nullptr;
    return std::unique_ptr<BackendServer>(new BackendServer(options, std::move(store), std::move(*countries)));
}

// Members are built in the order the header declares them, whatever the order here. http_ is
// declared after everything its handlers use, so it is built later and destroyed before them.
BackendServer::BackendServer(const ServerOptions& options, std::unique_ptr<Store> store, Countries countries)
    : options_(options),
      store_(std::move(store)),
      countries_(std::move(countries)),
      passwords_(options.password_cost),
      accounts_(*store_, countries_, passwords_, options.rate_limits),
      progress_(*store_),
      runs_(*store_, options.run_clock),
      api_({accounts_, progress_, runs_}, options.api),
      files_(options.web_dir) {
    add_routes();
}

BackendServer::~BackendServer() = default;

void BackendServer::add_routes() {
    const std::size_t threads = options_.threads;
    const std::size_t waiting = options_.max_waiting_connections;
    http_.new_task_queue = [threads, waiting] { return new WorkerPool(threads, waiting); };
    http_.set_payload_max_length(options_.max_body_bytes);
    http_.set_read_timeout(options_.read_timeout);
    http_.set_write_timeout(options_.write_timeout);
    http_.set_keep_alive_timeout(options_.keep_alive_timeout.count());
    http_.set_keep_alive_max_count(KEEP_ALIVE_REQUESTS);
    // Replies are small and go out whole: waiting to fill a packet only adds delay.
    http_.set_tcp_nodelay(true);
    // This replaces the library's own socket options, so SO_REUSEADDR must be set here: without it
    // a restart could fail to bind while old connections linger. It also keeps the socket for the
    // second listen in bind().
    http_.set_socket_options([this](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listener_ = socket;
    });

    http_.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        request_started = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto api = [this](const httplib::Request& request, httplib::Response& response) { api_.handle(request, response); };
    http_.Get(API_ROUTE, api);
    http_.Post(API_ROUTE, api);
    if (!options_.updates_dir.empty()) {
        const std::filesystem::path folder = options_.updates_dir;
        http_.Get(MANIFEST_ROUTE, [folder](const httplib::Request&, httplib::Response& response) {
            send_file((folder / MANIFEST_FILE).string(), response);
        });
        http_.Get(PACKAGE_ROUTE, [folder](const httplib::Request&, httplib::Response& response) {
            send_file((folder / PACKAGE_FILE).string(), response);
        });
    }
    // Routes are tried in the order they were added, so this catch-all must stay last, or it would
    // take GET requests meant for those above.
    if (files_.enabled())
        http_.Get(ANY_PATH, [this](const httplib::Request& request, httplib::Response& response) {
            serve_file(request, response);
        });

    // What the listener refused by itself still answers the game in its own terms.
    http_.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& request, httplib::Response& response) {
            // A body means a handler has already written its own refusal, which goes out
            // unchanged. The 404 of send_file has none and gets its text below.
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            if (request.path.starts_with(API_PATH)) {
                const int status = response.status;
                Api::refuse(error_for_status(status), response);
                // Keeps the listener's status where the code is only a rough fit: a 414 stays 414,
                // with the code server_error.
                response.status = status;
            } else {
                response.set_content("Not found", "text/plain; charset=utf-8");
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        Api::refuse(Error::server_error, response);
    });
    http_.set_logger(
        [this](const httplib::Request& request, const httplib::Response& response) { log_request(request, response); });
}

void BackendServer::serve_file(const httplib::Request& request, httplib::Response& response) const {
    send_file(files_.resolve(request.path), response);
}

void BackendServer::send_file(const std::optional<std::string>& path, httplib::Response& response) {
    // A null path, an unreadable size and a file that will not open all end in the 404 below.
    std::error_code ec;
    const auto size = path ? std::filesystem::file_size(*path, ec) : 0;
    // Shared because the provider runs after this method has returned, and the library holds it in
    // a std::function, which needs a copyable callable; an ifstream alone is not.
    auto in = path && !ec ? std::make_shared<std::ifstream>(*path, std::ios::binary) : nullptr;
    if (!in || !*in) {
        response.status = 404;
        return;
    }
    response.set_header("Cache-Control", "no-cache");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content_provider(size, mime_type(*path),
                                  [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      // The library calls again with a higher offset until the
                                      // whole size is sent: 150000 bytes go out as 65536, 65536
                                      // and 18928.
                                      std::vector<char> chunk(std::min(length, FILE_CHUNK_BYTES));
                                      // A short read leaves the fail bit set, and the next seek
                                      // and read would then do nothing.
                                      in->clear();
                                      in->seekg(std::streamoff(offset));
                                      in->read(chunk.data(), std::streamsize(chunk.size()));
                                      const auto got = std::size_t(in->gcount());
                                      return got > 0 && sink.write(chunk.data(), got);
                                  });
}

// Method, path and the action's name alone: never the query's other values,
// the headers (tokens, cookies) or the body (passwords).
void BackendServer::log_request(const httplib::Request& request, const httplib::Response& response) const {
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_started);
    std::string target = printable(request.path, 256);
    if (request.path == API_PATH)
        target += "?action=" + printable(request.get_param_value("action"), LOGGED_ACTION_MAX);
    char line[512];
    std::snprintf(line, sizeof line, "%s %s \"%s %s\" %d %.1fms", utc_now().c_str(),
                  printable(api_.client_address(request), 64).c_str(), printable(request.method, 16).c_str(),
                  target.c_str(), response.status, elapsed.count());
    if (options_.log) {
        options_.log(line);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}

std::optional<int> BackendServer::bind() {
    int port = options_.port;
    // For port 0 the system chooses, and the caller needs the number it chose. Once bound, clients
    // can already connect and wait in the queue until serve() accepts them.
    if (port == 0) {
        port = http_.bind_to_any_port(options_.host);
        if (port <= 0) return std::nullopt;
    } else if (!http_.bind_to_port(options_.host, port)) {
        return std::nullopt;
    }
    ::listen(listener_, LISTEN_BACKLOG);
    return port;
}

bool BackendServer::serve() {
    // Set before stop_requested_ is read, while stop() writes that flag before it reads this one.
    // So either the request is seen here and listening never starts, which counts as success, or
    // stop() sees serving_ and waits.
    serving_ = true;
    const bool served = stop_requested_ || http_.listen_after_bind();
    serving_ = false;
    return served;
}

void BackendServer::stop() {
    // If listening fails, serve() clears serving_, which also ends the wait below.
    stop_requested_ = true;
    // A stop that comes before the listener has started would be lost: wait for it.
    while (serving_ && !http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_.stop();
}

}  // namespace batu::server
