// A scripted HTTP peer on 127.0.0.1, on a thread of its own, for tests of
// the transport and of the client's reply rules (never of the backend's
// protocol: that is the real server's). Each connection is read as one
// request, recorded, and answered by the script with raw bytes, so the peer
// can also misbehave: stall, hang up in the middle of a reply, answer garbage.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace batu::testing {

struct ReceivedRequest {
    std::string method;  // "POST"
    std::string target;  // "/api/index.php?action=login"
    std::vector<std::pair<std::string, std::string>> headers;  // in the order they came
    std::string body;
    // The first header of that name, whatever its case.
    std::optional<std::string> header(const std::string& name) const;
    // The names of the headers that came, in order.
    std::vector<std::string> header_names() const;
};

// What the peer writes: each piece after its pause, then it hangs up.
struct Answer {
    struct Piece {
        double pause_seconds = 0;
        std::string bytes;
    };
    std::vector<Piece> pieces;
    Answer then(double pause_seconds, std::string bytes) &&;
};

Answer raw_answer(std::string bytes, double pause_seconds = 0);
// The bytes of a whole HTTP/1.1 reply with its length, closing the connection.
std::string http_reply(int status, const std::string& body, const std::string& content_type = "application/json");
Answer http_answer(int status, const std::string& body, const std::string& content_type = "application/json");

class LoopbackResponder {
public:
    using Script = std::function<Answer(const ReceivedRequest&)>;

    explicit LoopbackResponder(Script script);
    ~LoopbackResponder();
    LoopbackResponder(const LoopbackResponder&) = delete;
    LoopbackResponder& operator=(const LoopbackResponder&) = delete;

    int port() const { return port_; }
    std::string origin() const;                        // "http://127.0.0.1:port"
    std::string url(const std::string& path) const;    // origin() + path
    std::vector<ReceivedRequest> requests() const;
    // The answers of the script from now on.
    void answer_with(Script script);

private:
    void serve();
    void serve_connection(int connection);

    mutable std::mutex mutex_;
    Script script_;
    std::vector<ReceivedRequest> requests_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A port on this machine where nobody listens.
int closed_port();

}  // namespace batu::testing
