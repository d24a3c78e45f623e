// Our reference server, batu-server, run as the program it is on a free
// loopback port with a data folder of its own, for the hub's tests against
// the real backend. It is stopped (by its own process id) when the test ends.
#pragma once

#include <string>
#include <sys/types.h>

namespace batu::testing {

class BackendProcess {
public:
    BackendProcess();
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    // The whole address before "?action=".
    std::string api_address() const;
    // Stops it; requests then find nobody listening.
    void stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string data_dir_;
};

}  // namespace batu::testing
