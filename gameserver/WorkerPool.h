#pragma once

#include "gameserver/FairQueue.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Quorvane::GameServer {

// A fixed set of threads working through a bounded queue shared fairly (`FairQueue`). The password
// hashes run here, so the I/O threads that serve every other request never wait on Argon2id. Its
// threads run at a lower scheduling priority, so that under a flood of sign-ins the cheap requests
// keep their pace.
class WorkerPool {
public:
    // At most `queueLimit` jobs wait, `perShareLimit` of them for any one share.
    WorkerPool(int threads, size_t queueLimit, size_t perShareLimit);
    // Drops the jobs still queued and joins the threads after their current job.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job; false (and the job is not run) when the queue or one of its shares is full,
    // or the pool stopped.
    bool TrySubmit(std::function<void()> job, HashLane lane, std::vector<std::string> shares);
    void Stop();

private:
    void Work();

    std::mutex _mutex;
    std::condition_variable _ready;
    FairQueue _queue;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

} // namespace Quorvane::GameServer
