#include "bench/support/AllocationCounter.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {

// Where each allocation is kept until it is freed, so the compiler cannot drop the pair.
void* volatile g_kept = nullptr;

struct alignas(64) Wide {
    char Bytes[64];
};

// Every way code reaches the heap is counted: the C functions (which the GL driver and FreeType
// use) as well as operator new, aligned ones included.
TEST(AllocationCounter, CountsEveryWayToTheHeap) {
    if (!CountsCAllocations()) {
        GTEST_SKIP() << "the sanitizer owns the C allocator";
    }
    const std::vector<std::pair<std::string, std::function<void()>>> ways = {
        {"malloc", [] { g_kept = std::malloc(24), std::free(g_kept); }},
        {"calloc", [] { g_kept = std::calloc(3, 8), std::free(g_kept); }},
        {"realloc", [] { g_kept = std::realloc(nullptr, 40), std::free(g_kept); }},
        {"aligned_alloc", [] { g_kept = std::aligned_alloc(64, 128), std::free(g_kept); }},
        {"new", [] { g_kept = new int(7), delete static_cast<int*>(g_kept); }},
        {"aligned new", [] { g_kept = new Wide(), delete static_cast<Wide*>(g_kept); }},
    };
    for (const auto& [name, allocate] : ways) {
        const int64_t before = AllocationCount();
        allocate();
        EXPECT_GE(AllocationCount() - before, 1) << name;
    }
}

TEST(AllocationCounter, GrowingABufferCountsEachStep) {
    if (!CountsCAllocations()) {
        GTEST_SKIP() << "the sanitizer owns the C allocator";
    }
    void* buffer = std::malloc(16);
    const int64_t before = AllocationCount();
    for (size_t size = 32; size <= 512; size *= 2) {
        buffer = std::realloc(buffer, size);
    }
    g_kept = buffer;
    EXPECT_EQ(AllocationCount() - before, 5);
    std::free(buffer);
}

} // namespace
