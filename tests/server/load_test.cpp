// Many players at once: 500 connections open together on loopback, each then
// asking "me", and every one answered. The worker pool is far smaller; the
// rest wait their turn instead of failing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "server_fixture.h"

namespace batu::server {
namespace {

using namespace testing;

// This number drives the file limit, the loop that opens the connections and the final count, so
// changing it here changes the whole test consistently.
constexpr int CONNECTIONS = 500;

// The client's and the server's ends of every connection live in this one process.
void allow_enough_files() {
    // Raises the soft limit alone and leaves one that is already high enough as it is. It has to
    // run before the server starts and the first socket opens.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Two descriptors per connection make 1000 for 500 connections; asking for 2000 leaves room
    // for what the server, its storage and the test open besides.
    const rlim_t wanted = 4 * CONNECTIONS;
    if (limit.rlim_cur < wanted) {
        // A process may raise its soft limit up to the hard one without privileges, so the wish is
        // cut to that.
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Gives a connected socket that the caller must close, or -1 with nothing left open.
int open_connection(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // Twenty seconds bound each single send or receive, so a server that stops answering fails the
    // test instead of hanging it.
    timeval timeout{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool send_all(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // The kernel may take fewer bytes than offered, so the loop goes on from `sent`.
        // MSG_NOSIGNAL turns a closed peer into an error return; the default SIGPIPE would end the
        // whole test process.
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

// Stops at the peer's close, an error or the receive timeout, and returns what came until then. It
// relies on the request's "Connection: close"; on a kept connection it would sit out the timeout.
std::string read_to_end(int fd) {
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, std::size_t(n));
    return reply;
}

TEST(Load, FiveHundredConnectionsHeldAtOnceAreAllAnswered) {
    allow_enough_files();
    TempDir data;
    RunningServer server(test_options(data.str()));
    const std::string token = register_player(server.port(), "ada").body["token"];
    const std::string request = "GET /api/index.php?action=me HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nX-PG-Client: batu\r\n"
                                "Authorization: Bearer " + token + "\r\nConnection: close\r\n\r\n";

    std::vector<int> connections;
    // All connections are opened before the first request goes out; sending inside this loop would
    // let early ones finish and never hold 500 together.
    for (int i = 0; i < CONNECTIONS; ++i) connections.push_back(open_connection(server.port()));
    int answered = 0;
    for (int fd : connections) {
        ASSERT_GE(fd, 0) << "connection " << answered;
        EXPECT_TRUE(send_all(fd, request));
    }
    // Replies are collected in opening order, whatever order the server answers in: an early reply
    // waits in its socket's buffer.
    for (int fd : connections) {
        const std::string reply = read_to_end(fd);
        close(fd);
        if (reply.starts_with("HTTP/1.1 200") && reply.find("\"username\":\"ada\"") != std::string::npos) ++answered;
    }
    EXPECT_EQ(answered, CONNECTIONS);
}

}  // namespace
}  // namespace batu::server
