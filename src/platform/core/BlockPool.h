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
// Sizes are rounded up to 16 bytes; each size has its own chunks of 64 KiB
// (aligned to a cache line, so blocks of a multiple of 64 bytes each start a
// line) and its own free list, and a freed block is reused by the next request of that
// size. The pool gives its chunks back when it is destroyed (see SpareChunks);
// everything allocated from it must be gone by then (the engine ends every
// node first). Blocks over 512 bytes go to the general heap. Under
// AddressSanitizer a free block is poisoned, so a use after free is still
// reported.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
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

    // Between scenes, when no block is taken: the chunks are handed out again
    // from the first, so the next scene's blocks lie in the order it asks for
    // them, and Trim can tell which chunks it left. False (nothing done) while
    // any block is taken.
    bool Reset();
    // Gives the pages of the chunks not taken again since Reset back to the
    // system; the chunks stay the pool's and are resident again once used.
    void Trim();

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
    size_t taken_ = 0;  // chunks_ from here on are not in use since the last Reset
    size_t blocks_ = 0; // blocks handed out and not given back
};

// A list in a pool's blocks in 16 bytes (a pointer and two counts), where a
// std::vector with a pool allocator takes 32: nodes keep two of these, and a
// world has a node per tile and more. It does not know its pool; every call
// that allocates or frees is handed it, and release() must run before the
// list goes (the destructor only checks that it did).
// Stops the program: a list still holding a block at its end would leak it.
void poolListLeaked();

template <class T> class PoolList {
public:
    PoolList() = default;
    PoolList(const PoolList&) = delete;
    PoolList& operator=(const PoolList&) = delete;
    ~PoolList() {
        if (data_) poolListLeaked();
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(BlockPool& pool, size_t n) {
        if (n > capacity_) regrow(pool, n);
    }
    void push_back(BlockPool& pool, T value) {
        if (size_ == capacity_) regrow(pool, capacity_ == 0 ? 1 : 2 * static_cast<size_t>(capacity_));
        new (data_ + size_) T(std::move(value));
        ++size_;
    }
    // Keeps the order of the others, as std::vector::erase does.
    void erase(T* it) {
        std::move(it + 1, end(), it);
        data_[--size_].~T();
    }
    // Ends the elements front to back, as std::vector does, and frees the block.
    void release(BlockPool& pool) {
        freeElements(pool);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    static_assert(alignof(T) <= BlockPool::kGrain);
    void regrow(BlockPool& pool, size_t n) {
        // The block is whole grains anyway: use all of it (a node's one child
        // leaves room for the object later placed beside it).
        n = (n * sizeof(T) + BlockPool::kGrain - 1) / BlockPool::kGrain * BlockPool::kGrain / sizeof(T);
        T* fresh = static_cast<T*>(pool.allocate(n * sizeof(T)));
        std::uninitialized_move(begin(), end(), fresh);
        freeElements(pool);
        data_ = fresh;
        capacity_ = static_cast<uint32_t>(n);
    }
    void freeElements(BlockPool& pool) {
        std::destroy(begin(), end());
        if (data_) pool.deallocate(data_, static_cast<size_t>(capacity_) * sizeof(T));
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

} // namespace pf
