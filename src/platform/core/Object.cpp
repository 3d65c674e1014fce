/*
 * Hands out and takes back the slots behind object references. Reserve takes the lowest free slot
 * or grows the table, Bind gives that slot its object and type, and Free empties it and bumps the
 * generation so that older ids stop matching.
 */
#include "platform/core/Object.h"

#include "platform/core/Capacity.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pf {

// Needs freeCount_ above zero, since the scan has no end check. If slot 130 is the lowest free
// one, s is 0, w is 2 and bit is 2, giving 2 * 64 + 2.
uint32_t ObjectTable::takeLowestFree() {
    size_t s = firstWord_;
    while (freeWords_[s] == 0)
        ++s;
    firstWord_ = s;
    const size_t w = s * 64 + static_cast<size_t>(std::countr_zero(freeWords_[s]));
    uint64_t& bits = freeBits_[w];
    const auto bit = static_cast<size_t>(std::countr_zero(bits));
    bits &= bits - 1;
    if (bits == 0) freeWords_[s] &= ~(uint64_t{1} << (w % 64));
    --freeCount_;
    return static_cast<uint32_t>(w * 64 + bit);
}

ObjectId ObjectTable::Reserve() {
    uint32_t index;
    if (freeCount_ > 0) {
        index = takeLowestFree();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        ReserveFor(slots_, slots_.size() + 1);
        slots_.emplace_back();
        // The new slot is in use at once, so its bit stays clear; slot 64 adds a second word to
        // freeBits_, slot 4096 one to freeWords_.
        const size_t w = index / 64;
        if (w >= freeBits_.size()) freeBits_.push_back(0);
        if (w / 64 >= freeWords_.size()) freeWords_.push_back(0);
    }
    ObjectSlot& s = slots_[index];
    s.object = nullptr;
    s.type = ObjectSlot::kReserved;
    ++live_;
    return {index, s.generation};
}

ObjectId ObjectTable::Allocate(void* object, TypeKey type) {
    ObjectId id = Reserve();
    Bind(id, object, type);
    return id;
}

void ObjectTable::Bind(ObjectId id, void* object, TypeKey type) {
    const int64_t distance = detail::typeDistance(type);
    if (distance <= ObjectSlot::kReserved || distance > INT32_MAX) {
        Log::Fatal("a type key lies too far from the others for the object table");
    }
    ObjectSlot& s = slots_[id.index];
    s.object = object;
    s.type = static_cast<int32_t>(distance);
}

void ObjectTable::Free(ObjectId id) {
    if (id.empty() || id.index >= slots_.size()) return;
    ObjectSlot& s = slots_[id.index];
    // Freeing the same id twice stops here, so the counts change once.
    if (!s.used() || s.generation != id.generation) return;
    s.object = nullptr;
    s.type = ObjectSlot::kFree;
    ++s.generation;
    --live_;
    const size_t w = id.index / 64;
    freeBits_[w] |= uint64_t{1} << (id.index % 64);
    freeWords_[w / 64] |= uint64_t{1} << (w % 64);
    firstWord_ = std::min(firstWord_, w / 64);
    ++freeCount_;
}

bool ObjectTable::Alive(ObjectId id) {
    if (id.empty() || id.index >= slots_.size()) return false;
    const ObjectSlot& s = slots_[id.index];
    // A reserved slot counts as alive although Resolve still gives null for it.
    return s.used() && s.generation == id.generation;
}

size_t ObjectTable::LiveCount() {
    return live_;
}

namespace detail {

thread_local const RemapTable* activeRemap = nullptr;

void emptyReference(const char* what) {
    Log::Fatal(std::string("used an empty reference to ") + what);
}

} // namespace detail
} // namespace pf
