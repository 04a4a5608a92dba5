#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "foundation/StdCompat.h"

namespace Quorvane::Core {

// Working storage for one search over the tiles of a board. Built-in boards have at most 80
// tiles, so the storage normally sits on the stack and a search allocates nothing; a larger
// board falls back to the heap. Entries start uninitialised unless a fill value is given.
template <typename T, size_t InlineCount = 128>
class TileScratch {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit TileScratch(size_t count) {
        if (count > InlineCount) {
            _heap = Foundation::MakeUniqueForOverwrite<T[]>(count);
            _data = _heap.get();
        }
    }
    TileScratch(size_t count, T fill) : TileScratch(count) { std::fill_n(_data, count, fill); }
    TileScratch(const TileScratch&) = delete;
    TileScratch& operator=(const TileScratch&) = delete;

    T& operator[](size_t index) { return _data[index]; }
    const T& operator[](size_t index) const { return _data[index]; }
    T* Data() { return _data; }

private:
    // Raw bytes: the entries are written before they are read, so nothing is constructed here.
    // T may be a pointer, and then a pointer's size is the one meant.
    alignas(T) std::byte _inline[sizeof(T) * InlineCount]; // NOLINT(bugprone-sizeof-expression)
    std::unique_ptr<T[]> _heap;
    T* _data = reinterpret_cast<T*>(_inline);
};

} // namespace Quorvane::Core
