#include "platform/core/BlockPool.h"

#include "platform/core/Log.h"

#include "platform/system/System.h"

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

// Chunks are cut from 2 MiB regions that the kernel is asked to back with huge
// pages: a big world's nodes and components then take a few dozen address
// translations instead of thousands, and a pass over them stops missing the
// translation cache. A chunk that is given up is unmapped on its own. Where
// the system has no regions, chunks come from the heap.
//
// A huge page is resident whole from its first touch, so the first regions
// keep ordinary pages: the default world's pool (about 35 chunks) then costs
// what it uses, and does not jump by 2 MiB when its people take one chunk more
// than a region holds. A big world's tens of megabytes still get huge pages.
constexpr size_t kRegion = 2 * 1024 * 1024;
constexpr int kOrdinaryRegions = 2;
constexpr std::align_val_t kChunkAlign{64};

void* newChunk() {
    static const bool regions = System::HasRegions();
    if (!regions) return ::operator new(kChunk, kChunkAlign);
    static std::mutex mutex;
    static char* next = nullptr;
    static char* end = nullptr;
    static int mapped = 0;
    std::lock_guard lock(mutex);
    if (next == end) {
        void* region = System::MapRegion(kRegion, mapped++ >= kOrdinaryRegions);
        if (region == nullptr) throw std::bad_alloc();
        next = static_cast<char*>(region);
        end = next + kRegion;
    }
    char* chunk = next;
    next += kChunk;
    return chunk;
}

void deleteChunk(void* chunk) {
    static const bool regions = System::HasRegions();
    if (regions)
        System::UnmapRegion(chunk, kChunk);
    else
        ::operator delete(chunk, kChunkAlign);
}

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
    ++blocks_;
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
    char* chunk;
    if (taken_ < chunks_.size()) {
        chunk = static_cast<char*>(chunks_[taken_]);
    } else {
        chunks_.reserve(chunks_.size() + 1);
        void* spare = spares().take();
        chunk = static_cast<char*>(spare ? spare : newChunk());
        chunks_.push_back(chunk);
    }
    ++taken_;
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
    --blocks_;
    const size_t size = roundUp(bytes);
    SizeClass& c = classes_[size / kGrain - 1];
    FreeBlock* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
    PF_POISON(block, size);
}

bool BlockPool::Reset() {
    if (blocks_ != 0) return false;
    classes_ = {};
    taken_ = 0;
    for (void* chunk : chunks_)
        PF_UNPOISON(chunk, kChunk);
    return true;
}

void BlockPool::Trim() {
    static const bool regions = System::HasRegions();
    if (!regions) return;
    for (size_t i = taken_; i < chunks_.size(); ++i)
        System::DropPages(chunks_[i], kChunk);
}

void poolListLeaked() {
    Log::Fatal("a pool list was dropped without release");
}

} // namespace pf
