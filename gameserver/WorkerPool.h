#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Quorvane::GameServer {

// A fixed set of threads working through a bounded queue. The password hashes run here, so the
// I/O threads that serve every other request never wait on Argon2id. Its threads run at a lower
// scheduling priority, so that under a flood of sign-ins the cheap requests keep their pace.
class WorkerPool {
public:
    WorkerPool(int threads, size_t queueLimit);
    // Drops the jobs still queued and joins the threads after their current job.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job; false (and the job is not run) when the queue is full or the pool stopped.
    bool TrySubmit(std::function<void()> job);
    void Stop();

private:
    void Work();

    const size_t _queueLimit;
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<std::function<void()>> _queue;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

} // namespace Quorvane::GameServer
