#pragma once
// Small fixed-size blocks for the engine's nodes and component boxes.
//
// Why: a generated world clones a template per tile, tens of thousands of
// times, and then walks the grid pass after pass. From the general heap those
// nodes and boxes land wherever the last scene's frees left holes, so each pass
// misses the cache on nearly every tile and the cost per tile grows with the
// world. Here blocks of one size come from the same chunks in the order they
// are asked for, so a tile's node, its child and the next tile lie side by side.
//
// Sizes are rounded up to 16 bytes; each size has its own chunks of 64 KiB and
// its own free list, and a freed block is reused by the next request of that
// size. The pool gives its chunks back when it is destroyed (see SpareChunks);
// everything allocated from it must be gone by then (the engine ends every
// node first). Blocks over 512 bytes go to the general heap. Under
// AddressSanitizer a free block is poisoned, so a use after free is still
// reported.

#include <array>
#include <cstddef>
#include <vector>

namespace pf {

class BlockPool {
public:
    static constexpr size_t kGrain = 16;
    static constexpr size_t kMaxBlock = 512;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* allocate(size_t bytes);
    // bytes must be what was asked of allocate for this block.
    void deallocate(void* block, size_t bytes);

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;
        char* cursor = nullptr; // unused tail of the newest chunk
        char* end = nullptr;
    };
    static constexpr size_t kClasses = kMaxBlock / kGrain;

    void* refill(SizeClass& c, size_t block);

    std::array<SizeClass, kClasses> classes_{};
    std::vector<void*> chunks_;
};

// A standard allocator over a pool, for the small lists a node keeps (its
// children and its components), so that they too lie beside their nodes.
template <class T> class PoolAllocator {
public:
    using value_type = T;
    explicit PoolAllocator(BlockPool& pool) : pool_(&pool) {}
    template <class U> PoolAllocator(const PoolAllocator<U>& other) : pool_(other.pool()) {}
    T* allocate(size_t n) { return static_cast<T*>(pool_->allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { pool_->deallocate(p, n * sizeof(T)); }
    BlockPool* pool() const { return pool_; }
    template <class U> friend bool operator==(const PoolAllocator& a, const PoolAllocator<U>& b) {
        return a.pool() == b.pool();
    }

private:
    static_assert(alignof(T) <= BlockPool::kGrain);
    BlockPool* pool_;
};

} // namespace pf
