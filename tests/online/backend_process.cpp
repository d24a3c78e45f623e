/*
 * Starts the server as a child process on a fresh temporary folder and learns its port from the
 * first line it prints. The constructor does not throw when a step fails: port_ just stays 0, so
 * running() must be checked before api_address() is used. The destructor calls stop() before it
 * removes the folder, so the child is waited for first.
 */
#include "backend_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace batu::testing {

namespace {
constexpr int READY_WAIT_MS = 20000;
constexpr const char* READY_LINE = "batu-server listening on http://127.0.0.1:";

// What the program writes until a new line, its end, or the wait runs out.
std::string read_line(int fd) {
    std::string line;
    char c;
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, READY_WAIT_MS) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}
}  // namespace

BackendProcess::BackendProcess() {
    std::string folder = (std::filesystem::temp_directory_path() / "batu-hub-server-XXXXXX").string();
    if (!mkdtemp(folder.data())) return;
    data_dir_ = folder;
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> arguments = {BATU_SERVER_PROGRAM, "--port", "0", "--data", data_dir_, "--threads", "4"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, BATU_SERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must go before the read: while it is open, a child that exits
    // early gives no end of file and read_line would sit out its wait.
    close(out[1]);
    const std::string line = pid_ > 0 ? read_line(out[0]) : "";
    close(out[0]);
    if (line.starts_with(READY_LINE)) port_ = std::atoi(line.c_str() + std::string(READY_LINE).size());
}

BackendProcess::~BackendProcess() {
    stop();
    if (!data_dir_.empty()) {
        // The error_code form reports a failure without throwing, which a destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(data_dir_, ignored);
    }
}

std::string BackendProcess::api_address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/api/index.php";
}

void BackendProcess::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Makes a second stop() do nothing, as when the destructor follows an explicit call.
    pid_ = -1;
}

}  // namespace batu::testing
