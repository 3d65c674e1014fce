/*
 * Hands out ids for objects held in reusable slots and tells whether an id still names a live one.
 * Reserve takes a slot, Bind fills it, and Free raises the slot's generation so that ids still
 * held elsewhere stop matching.
 */
#include "platform/Object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pf {

ObjectId ObjectTable::Reserve() {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    ObjectSlot& s = slots_[index];
    s.used = true;
    // A reserved id already counts as alive, with a null object until Bind.
    s.object = nullptr;
    s.type = nullptr;
    ++live_;
    return {index, s.generation};
}

ObjectId ObjectTable::Allocate(void* object, TypeKey type) {
    ObjectId id = Reserve();
    Bind(id, object, type);
    return id;
}

void ObjectTable::Bind(ObjectId id, void* object, TypeKey type) {
    ObjectSlot& s = slots_[id.index];
    s.object = object;
    s.type = type;
}

void ObjectTable::Free(ObjectId id) {
    if (id.empty() || id.index >= slots_.size()) return;
    ObjectSlot& s = slots_[id.index];
    // A second Free with the same id stops here, so an index cannot enter the free list twice and
    // be given to two objects.
    if (!s.used || s.generation != id.generation) return;
    s.used = false;
    s.object = nullptr;
    s.type = nullptr;
    ++s.generation;
    --live_;
    free_.push_back(id.index);
}

bool ObjectTable::Alive(ObjectId id) {
    if (id.empty() || id.index >= slots_.size()) return false;
    const ObjectSlot& s = slots_[id.index];
    return s.used && s.generation == id.generation;
}

size_t ObjectTable::LiveCount() { return live_; }

namespace detail {

thread_local const RemapTable* activeRemap = nullptr;

void emptyReference(const char* what) {
    std::fprintf(stderr, "firstfolk: error: used an empty reference to %s\n", what);
    std::abort();
}

} // namespace detail
} // namespace pf
