#include "gameserver/WorkerPool.h"

#include <sys/resource.h>
#include <unistd.h>

namespace Quorvane::GameServer {

namespace {

// Nice level of the pool's threads (Linux keeps one per thread).
constexpr int WorkerNiceness = 10;

} // namespace

WorkerPool::WorkerPool(int threads, size_t queueLimit, size_t perShareLimit) : _queue(queueLimit, perShareLimit) {
    for (int i = 0; i < threads; ++i) {
        _threads.emplace_back([this] { Work(); });
    }
}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::TrySubmit(std::function<void()> job, HashLane lane, std::vector<std::string> shares) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping || !_queue.Push(std::move(job), lane, std::move(shares))) {
            return false;
        }
    }
    _ready.notify_one();
    return true;
}

void WorkerPool::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _queue.Clear();
    }
    _ready.notify_all();
    for (auto& thread : _threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void WorkerPool::Work() {
    // Best effort: a system that refuses the lower priority still gets the hashes off the I/O threads.
    [[maybe_unused]] const int ignored = ::setpriority(PRIO_PROCESS, ::gettid(), WorkerNiceness);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _ready.wait(lock, [this] { return _stopping || !_queue.Empty(); });
            if (_stopping) {
                return;
            }
            job = std::move(*_queue.Pop());
        }
        job();
    }
}

} // namespace Quorvane::GameServer
