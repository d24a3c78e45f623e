// Our real backend, batu-server, started for one test on a free loopback port
// with a database folder of its own, and stopped by its process id.
#pragma once

#include <string>

#include <sys/types.h>

namespace batu::testing {

class LocalServer {
public:
    // `data_dir`: where its database lives; empty gives a fresh temporary folder.
    // `updates_dir`: the folder whose version.json and Batu-Android.apk it
    // serves as the phone update; empty: none.
    explicit LocalServer(std::string data_dir = "", std::string updates_dir = "");
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& data_dir() const { return data_dir_; }
    // The address the game asks, up to "?action=".
    std::string api_address() const;
    // The address of one of its paths ("/batu/version.json").
    std::string address(const std::string& path) const;
    // Ends it at once, as a crash or a pulled plug would.
    void kill_now();
    // Asks it to stop and waits; requests then find nobody listening.
    void stop();

private:

    std::string data_dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace batu::testing
