/*
 * Runs the server program as a child process and learns its port from the first line it prints.
 * The constructor blocks until that line arrives or the wait fails, and port_ stays 0 unless the
 * line has the expected start, so check running() before using an address. pid_ marks a child
 * still to be ended and reaped.
 */
#include "support/local_server.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace batu::testing {

namespace {
constexpr int READY_WAIT_MS = 15000;
const std::string READY_LINE = "batu-server listening on http://127.0.0.1:";

std::string fresh_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "batu-server-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so pattern holds the real folder name
    // afterwards.
    return mkdtemp(pattern.data()) ? pattern : "";
}

// The first line the server prints, or "" when it says nothing in time.
std::string first_line(int fd) {
    std::string line;
    char c;
    // The wait applies to each byte anew. End of output or a timeout returns what has come so far.
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, READY_WAIT_MS) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}
}  // namespace

LocalServer::LocalServer(std::string data_dir, std::string updates_dir) : data_dir_(data_dir.empty() ? fresh_folder() : std::move(data_dir)) {
    int out[2];
    if (data_dir_.empty() || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = BATU_SERVER_PROGRAM;
    // argv takes writable char pointers, so the words live in named strings that last until the
    // spawn.
    std::string port = "--port", zero = "0", data = "--data", updates = "--updates";
    std::vector<char*> argv = {program.data(), port.data(), zero.data(), data.data(), data_dir_.data()};
    if (!updates_dir.empty()) {
        argv.push_back(updates.data());
        argv.push_back(updates_dir.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before reading; otherwise a child that dies
    // silently would never produce an end of file.
    close(out[1]);
    const std::string line = pid_ > 0 ? first_line(out[0]) : "";
    close(out[0]);
    // A line ending in ":40913" gives port 40913.
    if (line.starts_with(READY_LINE)) port_ = std::atoi(line.c_str() + READY_LINE.size());
}

LocalServer::~LocalServer() { stop(); }

std::string LocalServer::api_address() const { return address("/api/index.php"); }

std::string LocalServer::address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalServer::kill_now() {
    // The guard matters beyond repeated calls: kill() with -1 would signal every process this user
    // may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void LocalServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Blocks until the child has exited and reaps it. port_ is kept, so address() still names the
    // old port.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace batu::testing
