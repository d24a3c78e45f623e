// batu-server: prints the address it serves on once it is ready, and stops
// cleanly, finishing the requests under way, on SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>

#include "server/command_line.h"

namespace {

std::string program_dir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// Each held connection is a file; the soft limit is often far below what the
// system allows us.
void allow_all_files() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace batu::server;

    // Blocked before any thread starts, so every thread inherits it and only
    // the waiter below ever sees the signals.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    allow_all_files();

    const CommandLine line = parse_command_line(argc, argv, std::getenv("BATU_DATABASE"), program_dir());
    if (line.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "batu-server: %s\n%s", line.error.c_str(), USAGE);
        return 2;
    }
    std::string error;
    auto server = BackendServer::open(line.options, error);
    if (!server) {
        std::fprintf(stderr, "batu-server: %s\n", error.c_str());
        return 1;
    }
    const auto port = server->bind();
    if (!port) {
        std::fprintf(stderr, "batu-server: cannot listen on %s:%d\n", line.options.host.c_str(), line.options.port);
        return 1;
    }

    std::thread waiter([&server, &stop_signals] {
        int signal = 0;
        sigwait(&stop_signals, &signal);
        server->stop();
    });
    std::printf("batu-server listening on http://%s:%d\n", line.options.host.c_str(), *port);
    std::fflush(stdout);
    const bool served = server->serve();
    // Serving can end without a signal (the listener failed): wake the waiter.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::fprintf(stderr, "batu-server stopped\n");
    return served ? 0 : 1;
}
