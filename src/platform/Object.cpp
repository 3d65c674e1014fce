#include "platform/Object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pf {
namespace {

struct Slot {
    void* object = nullptr;
    TypeKey type = nullptr;
    uint32_t generation = 1;
    bool used = false;
};

struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1); // slot 0 stays unused: index 0 means none
    std::vector<uint32_t> free;
    size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

ObjectId ObjectTable::Reserve() {
    Table& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    s.used = true;
    s.object = nullptr;
    s.type = nullptr;
    ++t.live;
    return {index, s.generation};
}

ObjectId ObjectTable::Allocate(void* object, TypeKey type) {
    ObjectId id = Reserve();
    Bind(id, object, type);
    return id;
}

void ObjectTable::Bind(ObjectId id, void* object, TypeKey type) {
    Slot& s = table().slots[id.index];
    s.object = object;
    s.type = type;
}

void ObjectTable::Free(ObjectId id) {
    Table& t = table();
    if (id.empty() || id.index >= t.slots.size()) return;
    Slot& s = t.slots[id.index];
    if (!s.used || s.generation != id.generation) return;
    s.used = false;
    s.object = nullptr;
    s.type = nullptr;
    ++s.generation;
    --t.live;
    t.free.push_back(id.index);
}

void* ObjectTable::Resolve(ObjectId id, TypeKey type) {
    Table& t = table();
    if (id.empty() || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    if (!s.used || s.generation != id.generation || s.type != type) return nullptr;
    return s.object;
}

bool ObjectTable::Alive(ObjectId id) {
    Table& t = table();
    if (id.empty() || id.index >= t.slots.size()) return false;
    const Slot& s = t.slots[id.index];
    return s.used && s.generation == id.generation;
}

size_t ObjectTable::LiveCount() {
    return table().live;
}

namespace detail {

thread_local const RemapTable* activeRemap = nullptr;

void emptyReference(const char* what) {
    std::fprintf(stderr, "firstfolk: error: used an empty reference to %s\n", what);
    std::abort();
}

} // namespace detail
} // namespace pf
