#pragma once
// Counts the program's heap allocations (operator new, every thread), so a
// test can say that something runs again without asking for memory. Only this
// test program replaces operator new: the sanitizers' own checks of new and
// delete stay in force for every other test.

#include <atomic>
#include <cstddef>

extern std::atomic<size_t> g_allocations;

// How many allocations fn makes.
template <class F> size_t AllocationsDuring(F&& fn) {
    const size_t before = g_allocations.load();
    fn();
    return g_allocations.load() - before;
}
