/*
 * Runs tasks on a fixed set of threads that share one queue under mutex_. enqueue() waits for room
 * and work() for a task, and each wakes the other side after changing the queue.
 */
#include "server/worker_pool.h"

namespace batu::server {

WorkerPool::WorkerPool(std::size_t workers, std::size_t max_waiting) : max_waiting_(max_waiting < 1 ? 1 : max_waiting) {
    for (std::size_t i = 0; i < (workers < 1 ? 1 : workers); ++i) workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> task) {
    {
        std::unique_lock lock(mutex_);
        has_room_.wait(lock, [this] { return waiting_.size() < max_waiting_ || stopping_; });
        waiting_.push_back(std::move(task));
    }
    has_task_.notify_one();
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(mutex_);
        // Lets the destructor call this again after an explicit shutdown: the workers are already
        // joined and gone.
        if (stopping_ && workers_.empty()) return;
        stopping_ = true;
    }
    has_task_.notify_all();
    has_room_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void WorkerPool::work() {
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            has_task_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
            // Checked after the wait, so stopping ends a worker only once the queue is empty.
            if (waiting_.empty()) return;
            task = std::move(waiting_.front());
            waiting_.pop_front();
        }
        has_room_.notify_one();
        // Runs with the mutex released, so a long task does not hold up the other workers or
        // enqueue().
        task();
    }
}

}  // namespace batu::server
