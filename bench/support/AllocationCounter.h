#pragma once

#include <cstdint>

// The number of heap allocations so far in this process: every malloc, calloc, realloc,
// aligned_alloc, posix_memalign and memalign call, and so every operator new, aligned ones
// included, since the C++ runtime allocates through them. Linking this library replaces those
// functions for the whole binary, the libraries it loads included (the GL driver, FreeType).
//
// Under AddressSanitizer the sanitizer owns the C allocator, so there only the operator new family
// is counted, and CountsCAllocations() is false.
int64_t AllocationCount();
bool CountsCAllocations();
// Allocations per iteration since AllocationCount() read `before`: a benchmark's per-frame figure.
double AllocationsPerIteration(int64_t before, int64_t iterations);
