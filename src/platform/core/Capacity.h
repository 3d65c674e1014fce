#pragma once
// How the arrays that hold a world's objects grow. Doubling leaves a large
// array up to twice the size its objects need, and which power of two a world
// lands on depends on a few objects more or less, so two worlds of the same
// crowd could differ by half their arrays. Past 64 KiB an array grows by an
// eighth instead: it holds at most an eighth more than it has needed, and
// growing a large one still copies each element about eight times in all.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pf {

inline constexpr size_t kDoublingBytes = 64 * 1024;

// The capacity to grow to from `capacity` elements of `elementBytes` each when `needed` do not fit.
constexpr size_t GrownCapacity(size_t capacity, size_t needed, size_t elementBytes) {
    const size_t step =
        capacity * elementBytes < kDoublingBytes ? std::max<size_t>(capacity, 1) : capacity / 8;
    return std::max(needed, capacity + step);
}

// Makes room for n elements in v by the rule above; call it before v grows past its capacity.
template <class T> void ReserveFor(std::vector<T>& v, size_t n) {
    if (n > v.capacity()) v.reserve(GrownCapacity(v.capacity(), n, sizeof(T)));
}

// Gives v's memory back: `v = {}` would only empty it, keeping its capacity.
template <class T> void ReleaseArray(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

} // namespace pf
