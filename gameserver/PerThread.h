#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Quorvane::GameServer {

// One T for each thread that uses it, each behind a lock of its own that only its thread and an
// occasional reader (`ForEach`) take, so threads recording side by side never queue on one lock.
// A thread finds its T through a one-entry thread-local memo, so the registry's lock is taken
// once per thread and owner.
template <class T>
class PerThread {
public:
    struct Slot {
        std::mutex mutex;
        T value;
    };

    // This thread's slot; the caller locks `mutex` while it touches `value`.
    Slot& Local() {
        thread_local Memo memo;
        if (memo.owner != _serial) {
            std::lock_guard lock(_registryMutex);
            auto& slot = _slots[std::this_thread::get_id()];
            if (!slot) {
                slot = std::make_unique<Slot>();
            }
            memo = {_serial, slot.get()};
        }
        return *static_cast<Slot*>(memo.slot);
    }

    // Visits every thread's value under its lock.
    void ForEach(const std::function<void(T&)>& visit) {
        std::lock_guard lock(_registryMutex);
        for (auto& [thread, slot] : _slots) {
            std::lock_guard slotLock(slot->mutex);
            visit(slot->value);
        }
    }

private:
    struct Memo {
        uint64_t owner = 0;
        void* slot = nullptr;
    };
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> serial{0};
        return ++serial;
    }

    // Never reused, unlike an address, so a memo of a destroyed owner never matches a new one.
    const uint64_t _serial = NextSerial();
    std::mutex _registryMutex;
    std::unordered_map<std::thread::id, std::unique_ptr<Slot>> _slots;
};

} // namespace Quorvane::GameServer
