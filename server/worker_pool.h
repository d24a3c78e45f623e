// The threads that serve connections: a fixed number of workers and a
// bounded line of accepted connections waiting for one. When the line is
// full the listener waits, and further clients wait in the system's own
// queue, so a flood of connections costs no unbounded memory.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace batu::server {

class WorkerPool final : public httplib::TaskQueue {
public:
    WorkerPool(std::size_t workers, std::size_t max_waiting);
    ~WorkerPool() override;

    void enqueue(std::function<void()> task) override;
    // Runs what is already waiting, then ends the workers.
    void shutdown() override;

private:
    void work();

    const std::size_t max_waiting_;
    std::mutex mutex_;
    std::condition_variable has_task_;
    std::condition_variable has_room_;
    std::deque<std::function<void()>> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace batu::server
