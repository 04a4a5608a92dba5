#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace Quorvane::Core {

// Working storage for one search over the tiles of a board. Built-in boards have at most 80
// tiles, so the storage normally sits on the stack and a search allocates nothing; a larger
// board falls back to the heap.
template <typename T, size_t InlineCount = 128>
class TileScratch {
public:
    TileScratch(size_t count, T fill) {
        if (count <= InlineCount) {
            _data = _inline.data();
        } else {
            _heap.resize(count);
            _data = _heap.data();
        }
        std::fill_n(_data, count, fill);
    }
    TileScratch(const TileScratch&) = delete;
    TileScratch& operator=(const TileScratch&) = delete;

    T& operator[](size_t index) { return _data[index]; }
    const T& operator[](size_t index) const { return _data[index]; }
    T* Data() { return _data; }

private:
    std::array<T, InlineCount> _inline;
    std::vector<T> _heap;
    T* _data = nullptr;
};

} // namespace Quorvane::Core
