#pragma once

#include <cstdint>

// The number of global operator new calls so far; the benchmark binary replaces operator new.
int64_t AllocationCount();
