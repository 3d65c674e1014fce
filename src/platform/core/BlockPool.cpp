#include "platform/core/BlockPool.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PF_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PF_POOL_ASAN 1
#endif
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

#ifdef PF_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define PF_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define PF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define PF_POISON(p, n) ((void)(p), (void)(n))
#define PF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace pf {
namespace {

constexpr size_t kChunk = 64 * 1024;

#if defined(__linux__)
// Chunks are cut from 2 MiB regions that the kernel is asked to back with huge
// pages: a big world's nodes and components then take a few dozen address
// translations instead of thousands, and a pass over them stops missing the
// translation cache. A chunk that is given up is unmapped on its own.
constexpr size_t kRegion = 2 * 1024 * 1024;

void* newChunk() {
    static std::mutex mutex;
    static char* next = nullptr;
    static char* end = nullptr;
    std::lock_guard lock(mutex);
    if (next == end) {
        void* raw = mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        char* base = static_cast<char*>(raw);
        char* region =
            reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + kRegion - 1) & ~(kRegion - 1));
        if (region > base) munmap(base, static_cast<size_t>(region - base));
        if (base + 2 * kRegion > region + kRegion)
            munmap(region + kRegion, static_cast<size_t>(base + 2 * kRegion - (region + kRegion)));
        madvise(region, kRegion, MADV_HUGEPAGE);
        next = region;
        end = region + kRegion;
    }
    char* chunk = next;
    next += kChunk;
    return chunk;
}

void deleteChunk(void* chunk) {
    munmap(chunk, kChunk);
}
#else
constexpr std::align_val_t kChunkAlign{64};

void* newChunk() {
    return ::operator new(kChunk, kChunkAlign);
}

void deleteChunk(void* chunk) {
    ::operator delete(chunk, kChunkAlign);
}
#endif

// Chunks of destroyed pools, kept for the next pool (up to 64 MiB): a program
// or test that makes engine after engine reuses warm memory instead of having
// the system hand over, and zero, fresh pages each time.
class SpareChunks {
public:
    ~SpareChunks() {
        for (void* chunk : chunks_)
            deleteChunk(chunk);
    }
    void* take() {
        std::lock_guard lock(mutex_);
        if (chunks_.empty()) return nullptr;
        void* chunk = chunks_.back();
        chunks_.pop_back();
        return chunk;
    }
    bool keep(void* chunk) {
        std::lock_guard lock(mutex_);
        if (chunks_.size() >= kLimit) return false;
        chunks_.push_back(chunk);
        return true;
    }

private:
    static constexpr size_t kLimit = 64 * 1024 * 1024 / kChunk;
    std::mutex mutex_;
    std::vector<void*> chunks_;
};

SpareChunks& spares() {
    static SpareChunks spares;
    return spares;
}

size_t roundUp(size_t bytes) {
    return (bytes + BlockPool::kGrain - 1) / BlockPool::kGrain * BlockPool::kGrain;
}

} // namespace

BlockPool::~BlockPool() {
    for (void* chunk : chunks_) {
        PF_UNPOISON(chunk, kChunk);
        if (!spares().keep(chunk)) deleteChunk(chunk);
    }
}

void* BlockPool::allocate(size_t bytes) {
    if (bytes == 0 || bytes > kMaxBlock) return ::operator new(bytes);
    const size_t block = roundUp(bytes);
    SizeClass& c = classes_[block / kGrain - 1];
    if (FreeBlock* b = c.free) {
        PF_UNPOISON(b, block);
        c.free = b->next;
        return b;
    }
    if (!c.cursor || static_cast<size_t>(c.end - c.cursor) < block) return refill(c, block);
    void* b = c.cursor;
    c.cursor += block;
    PF_UNPOISON(b, block);
    return b;
}

void* BlockPool::refill(SizeClass& c, size_t block) {
    // The old chunk's tail (less than one block) is left unused.
    chunks_.reserve(chunks_.size() + 1);
    void* spare = spares().take();
    char* chunk = static_cast<char*>(spare ? spare : newChunk());
    chunks_.push_back(chunk);
    PF_POISON(chunk + block, kChunk - block);
    c.cursor = chunk + block;
    c.end = chunk + kChunk / block * block;
    return chunk;
}

void BlockPool::deallocate(void* block, size_t bytes) {
    if (!block) return;
    if (bytes == 0 || bytes > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    const size_t size = roundUp(bytes);
    SizeClass& c = classes_[size / kGrain - 1];
    FreeBlock* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
    PF_POISON(block, size);
}

void poolListLeaked() {
    std::fprintf(stderr, "firstfolk: error: a pool list was dropped without release\n");
    std::abort();
}

} // namespace pf
