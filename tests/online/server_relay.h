// A plug between a game and our real server, for the tests of its cloud
// saves: it passes each request on to the server and the server's answer
// back, or pulls the plug. Pulled before the request, the game is offline;
// pulled after the server answered an upload, the server is killed with the
// answer in hand, as when it dies between storing and replying.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_responder.h"

namespace batu::testing {

enum class Plug { through, offline, kill_after_upload };

// The server's raw answer to one request, read to its end; "" when nobody listens.
inline std::string forward(int port, const ReceivedRequest& request) {
    const int connection = socket(AF_INET, SOCK_STREAM, 0);
    if (connection < 0) return "";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        std::string bytes = request.method + " " + request.target + " HTTP/1.1\r\n";
        for (const auto& [name, value] : request.headers)
            if (name != "Connection" && name != "connection") bytes += name + ": " + value + "\r\n";
        bytes += "Connection: close\r\n\r\n" + request.body;
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        char buffer[4096];
        for (ssize_t n; (n = recv(connection, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(n));
    }
    close(connection);
    return answer;
}

class ServerRelay {
public:
    // `kill` ends the server for Plug::kill_after_upload.
    ServerRelay(int server_port, std::function<void()> kill)
        : port_(server_port), kill_(std::move(kill)), peer_([this](const ReceivedRequest& request) {
              const Plug plug = plug_;
              if (plug == Plug::offline) return raw_answer("");
              const std::string answer = forward(port_, request);
              if (plug == Plug::kill_after_upload && request.target.find("action=save_progress") != std::string::npos) {
                  kill_();
                  plug_ = Plug::offline;
                  return raw_answer("");
              }
              return raw_answer(answer);
          }) {}

    std::string address() const { return peer_.url("/api/index.php"); }
    void set(Plug plug) { plug_ = plug; }
    void point_at(int server_port) { port_ = server_port; }

private:
    std::atomic<int> port_;
    std::atomic<Plug> plug_{Plug::through};
    std::function<void()> kill_;
    LoopbackResponder peer_;
};

}  // namespace batu::testing
