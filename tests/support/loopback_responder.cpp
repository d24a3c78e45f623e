/*
 * Plays an HTTP peer from a background thread that takes one connection at a time. serve() waits
 * for a connection or a wake-up byte; serve_connection() reads the request, records it, asks the
 * script for an answer and writes its pieces with their pauses. mutex_ guards the script and the
 * recorded requests, which the test's thread also touches. The destructor stops the loop through
 * stopping_ and the wake pipe, then joins the thread before closing any descriptor it uses.
 */
#include "support/loopback_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace batu::testing {

namespace {

// Pauses are slept in slices this long, so that stopping is noticed in the middle of a long one.
constexpr int WAIT_SLICE_MS = 10;
// A test's client sends its request at once; a peer that says nothing for
// this long is not going to.
constexpr int REQUEST_READ_MS = 3000;
constexpr size_t READ_PIECE = 4096;
// After its answer the peer waits this long for the client to hang up, so
// that closing never throws away a reply the client has not read yet.
constexpr int HANG_UP_WAIT_MS = 500;

std::string lower(std::string text) {
    // The cast is needed because tolower is undefined for negative values, which a plain char
    // above 127 may be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    // For "  a b\t" begin is 2 and the last kept character is at 4, so 3 characters remain: "a b".
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Reads whatever arrives within the wait; false once the peer hung up or said nothing.
bool read_more(int connection, std::string& into) {
    pollfd wait{connection, POLLIN, 0};
    if (::poll(&wait, 1, REQUEST_READ_MS) <= 0) return false;
    char piece[READ_PIECE];
    const ssize_t size = ::recv(connection, piece, sizeof piece, 0);
    if (size <= 0) return false;
    into.append(piece, size_t(size));
    return true;
}

std::optional<ReceivedRequest> read_request(int connection) {
    std::string text;
    size_t head_end;
    // The head may arrive in several parts, so reading goes on until its blank line is there. A
    // peer that stops earlier gives no request at all.
    while ((head_end = text.find("\r\n\r\n")) == std::string::npos)
        if (!read_more(connection, text)) return std::nullopt;
    ReceivedRequest request;
    size_t line_end = text.find("\r\n");
    const std::string first = text.substr(0, line_end);
    const size_t space = first.find(' ');
    request.method = first.substr(0, space);
    // In "POST /api HTTP/1.1" the spaces are at 4 and 9, so the target is the 9 - 4 - 1 = 4
    // characters from 5.
    request.target = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
    size_t length = 0;
    // The last header line ends at head_end, which puts the next start two past it and ends the
    // loop. A request without headers skips the loop for the same reason.
    for (size_t at = line_end + 2; at < head_end; at = line_end + 2) {
        line_end = text.find("\r\n", at);
        const std::string line = text.substr(at, line_end - at);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
        if (lower(request.headers.back().first) == "content-length")
            length = size_t(std::strtoull(request.headers.back().second.c_str(), nullptr, 10));
    }
    // Part of the body may have come along with the head; the rest is read up to the announced
    // length. Without a Content-Length nothing more is awaited, and a body cut short is returned
    // as far as it came.
    request.body = text.substr(head_end + 4);
    while (request.body.size() < length)
        if (!read_more(connection, request.body)) break;
    return request;
}

}  // namespace

std::optional<std::string> ReceivedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (lower(key) == lower(name)) return value;
    return std::nullopt;
}

std::vector<std::string> ReceivedRequest::header_names() const {
    std::vector<std::string> names;
    for (const auto& header : headers) names.push_back(header.first);
    return names;
}

// Takes a temporary and hands it on, so calls chain: then(0, "a").then(0.5, "b") writes "b" half a
// second after "a" was sent.
Answer Answer::then(double pause_seconds, std::string bytes) && {
    pieces.push_back({pause_seconds, std::move(bytes)});
    return std::move(*this);
}

Answer raw_answer(std::string bytes, double pause_seconds) { return Answer{}.then(pause_seconds, std::move(bytes)); }

std::string http_reply(int status, const std::string& body, const std::string& content_type) {
    // The length counts bytes, not characters, so UTF-8 text outside ASCII counts more than its
    // letters.
    return "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Type: " + content_type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

Answer http_answer(int status, const std::string& body, const std::string& content_type) {
    return raw_answer(http_reply(status, body, content_type));
}

LoopbackResponder::LoopbackResponder(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at zero, so the system picks a free one and getsockname reads it back
    // below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        ::pipe(wake_) != 0)
        std::abort();
    port_ = ntohs(address.sin_port);
    // Started last, when the sockets and the pipe it uses exist. Listening has already begun, so a
    // client may connect before the thread first accepts.
    thread_ = std::thread([this] { serve(); });
}

LoopbackResponder::~LoopbackResponder() {
    stopping_ = true;
    // The loop polls without a time limit, so it takes this byte to wake it when no client comes.
    const char wake = 1;
    (void)!::write(wake_[1], &wake, 1);
    // May take a while if a request is being read, since read_more() waits out its own time limit
    // without looking at stopping_.
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string LoopbackResponder::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string LoopbackResponder::url(const std::string& path) const { return origin() + path; }

std::vector<ReceivedRequest> LoopbackResponder::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, which stays steady while the thread records more.
    return requests_;
}

void LoopbackResponder::answer_with(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void LoopbackResponder::serve() {
    while (!stopping_) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // The wake byte is never read; continue goes back to the loop's test of stopping_.
        if (::poll(waits, 2, -1) <= 0 || (waits[1].revents & POLLIN)) continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        serve_connection(connection);
        ::close(connection);
    }
}

void LoopbackResponder::serve_connection(int connection) {
    auto request = read_request(connection);
    if (!request) return;
    Answer answer;
    {
        // The script runs with the lock held, so it must not call requests() or answer_with() on
        // this responder. Recording comes before any byte is sent, so a client that has its reply
        // will find its request in requests().
        std::lock_guard lock(mutex_);
        requests_.push_back(*request);
        answer = script_(*request);
    }
    for (const Answer::Piece& piece : answer.pieces) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(piece.pause_seconds);
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(WAIT_SLICE_MS));
        if (stopping_) return;
        for (size_t sent = 0; sent < piece.bytes.size();) {
            // send may take only part of the piece, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error return instead of a SIGPIPE that would end the test
            // program.
            const ssize_t size = ::send(connection, piece.bytes.data() + sent, piece.bytes.size() - sent, MSG_NOSIGNAL);
            if (size <= 0) return;
            sent += size_t(size);
        }
    }
    ::shutdown(connection, SHUT_WR);
    pollfd wait{connection, POLLIN, 0};
    char rest[READ_PIECE];
    // Reads and drops what the client still sends until it hangs up or stays quiet for the wait,
    // which starts anew after each read. Closing with unread input could reset the connection.
    while (::poll(&wait, 1, HANG_UP_WAIT_MS) > 0 && ::recv(connection, rest, sizeof rest, 0) > 0) {
    }
}

int closed_port() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    // The system chose this port for the bind, and the probe never listened on it. The number was
    // read while the socket was still open.
    return ntohs(address.sin_port);
}

}  // namespace batu::testing
