// HTTP for a game with one thread. Requests and downloads run in the
// background and each reports exactly once, from poll(), which the app loop
// calls every frame: a reply never arrives in the middle of a step, and
// nothing ever waits for the network. Every failure is a value: no
// connection, a time-out, a reply over its size limit. A download goes into
// the data folder through a temporary file and replaces its file whole only
// when all of it arrived.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace batu::platform {

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<HttpHeader> headers;  // sent in this order
    std::string body;                 // sent with every method but GET
    double timeout_seconds = 15;      // the whole exchange; 0: no limit
    size_t max_reply_bytes = 131072;  // 0: no limit
    bool follow_redirects = false;    // only downloads may be sent on
};

struct HttpDownload {
    std::string url;
    std::string file;             // in the data folder ("updates/Batu-update.apk")
    double timeout_seconds = 0;   // the whole transfer; 0: no limit
    std::vector<HttpHeader> headers;
    size_t max_reply_bytes = 0;   // 0: no limit
    bool follow_redirects = true;
};

enum class HttpFailure {
    none,
    connection,  // no connection, refused, closed early, not an HTTP reply
    timed_out,
    too_large,   // the reply passed its size limit
    status,      // a download answered with anything but success: nothing written
    file,        // a download's file could not be written
};

struct HttpResult {
    HttpFailure failure = HttpFailure::none;
    int status = 0;     // the reply's HTTP status; 0 when none arrived
    std::string body;   // a request's reply; empty for a download
    int64_t bytes = 0;  // reply bytes received
    bool ok() const { return failure == HttpFailure::none; }
};

struct HttpProgress {
    int64_t received = 0;
    int64_t expected = -1;  // the announced length; -1 when unknown
};

using HttpId = uint64_t;
using HttpDone = std::function<void(const HttpResult&)>;

class HttpBackend;

class Http {
public:
    // Downloads are written into the data folder of `files`.
    explicit Http(const Files& files);
    // Transfers still running are dropped; their callbacks never run.
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Starts a transfer. 0 when it cannot start (an address that is not
    // http or https, a file name the data folder refuses); `done` then never runs.
    HttpId send(HttpRequest request, HttpDone done);
    HttpId download(const HttpDownload& download, HttpDone done);

    // How far a running transfer has got; nothing once it has reported.
    std::optional<HttpProgress> progress(HttpId id) const;
    // Stops the transfer; its callback never runs and a download leaves no file.
    void cancel(HttpId id);
    // Moves every transfer on and runs the callbacks of those that ended.
    void poll();
    // Transfers started whose callback has not run yet.
    size_t in_flight() const { return callbacks_.size(); }

private:
    HttpId start(HttpRequest request, std::unique_ptr<PartialFile> file, HttpDone done);

    const Files& files_;
    std::unique_ptr<HttpBackend> backend_;
    std::map<HttpId, HttpDone> callbacks_;
    HttpId next_id_ = 1;
};

}  // namespace batu::platform
