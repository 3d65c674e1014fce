#pragma once
// The object table: every node, component and tween has a slot here, and every
// reference is an {index, generation} pair into it. Freeing a slot bumps its
// generation, so old references read empty instead of dangling.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pf {

struct ObjectId {
    uint32_t index = 0; // 0 is "none"
    uint32_t generation = 0;

    constexpr bool empty() const { return index == 0; }
    friend constexpr bool operator==(ObjectId, ObjectId) = default;
};

// One distinct address per type, for checking that a slot holds what a reference expects.
using TypeKey = const void*;
template <class T> struct TypeKeyOf { static constexpr char key = 0; };
template <class T> constexpr TypeKey typeKey() {
    return &TypeKeyOf<T>::key;
}

namespace detail {
// Type keys are kept in slots as their distance from this one, in 32 bits, so
// a slot takes 16 bytes instead of 24 (a world has several slots per tile).
// Every key is a constant of this program, never more than a few megabytes
// away; binding a key too far for 32 bits stops the program.
inline constexpr char typeAnchor = 0;
inline int64_t typeDistance(TypeKey type) {
    return reinterpret_cast<intptr_t>(type) - reinterpret_cast<intptr_t>(&typeAnchor);
}
} // namespace detail

struct ObjectSlot {
    // Values of type that are no key's distance: a free slot, and a slot
    // reserved for an object not yet bound.
    static constexpr int32_t kFree = INT32_MIN;
    static constexpr int32_t kReserved = INT32_MIN + 1;

    void* object = nullptr;
    uint32_t generation = 1;
    int32_t type = kFree;

    bool used() const { return type != kFree; }
};

class ObjectTable {
public:
    static ObjectId Allocate(void* object, TypeKey type);
    // A slot that resolves to nothing until Bind; cloning reserves ids before copying.
    static ObjectId Reserve();
    static void Bind(ObjectId id, void* object, TypeKey type);
    static void Free(ObjectId id);
    // The object when the id is alive and holds that type, else null.
    // Inline: every use of a reference comes through here.
    static void* Resolve(ObjectId id, TypeKey type) {
        if (id.index >= slots_.size()) return nullptr;
        const ObjectSlot& s = slots_[id.index];
        // Compared in 64 bits: a key whose distance does not fit matches no slot.
        return s.generation == id.generation && s.type == detail::typeDistance(type) ? s.object : nullptr;
    }
    static bool Alive(ObjectId id);
    static size_t LiveCount();
    // Slots taken or free: what the table has grown to.
    static size_t SlotCount() { return slots_.size(); }
    static size_t SlotCapacity() { return slots_.capacity(); }

private:
    static uint32_t takeLowestFree();

    // Slot 0 stays unused: index 0 means none.
    static inline std::vector<ObjectSlot> slots_ = std::vector<ObjectSlot>(1);
    // Free slots are handed out lowest index first, not last freed first: once
    // a scene is torn down, the next one gets its slots in the order it makes
    // its objects, so a pass over a grid of tiles walks the table in order.
    // (Last freed first drifts further from that order with every scene, until
    // each lookup lands on a cold line.) Bit i of freeBits_ is set while slot i
    // is free; bit w of freeWords_ while freeBits_[w] has any bit set, so the
    // lowest free slot is found by reading a few words. No word of freeWords_
    // below firstWord_ has a bit set.
    static inline std::vector<uint64_t> freeBits_ = std::vector<uint64_t>(1);
    static inline std::vector<uint64_t> freeWords_ = std::vector<uint64_t>(1);
    static inline size_t firstWord_ = 0;
    static inline size_t freeCount_ = 0;
    static inline size_t live_ = 0;
};

namespace detail {

// While a template is cloned, references copied inside the clone are redirected
// from the template's objects to their copies (see Engine::Instantiate).
// Templates hold a few dozen objects at most, so a flat list beats a hash map.
class RemapTable {
public:
    void add(ObjectId from, ObjectId to) { entries_.push_back({from, to}); }
    const ObjectId* find(ObjectId from) const {
        for (const auto& [key, value] : entries_)
            if (key == from) return &value;
        return nullptr;
    }
    void reserve(size_t n) { entries_.reserve(n); }
    void clear() { entries_.clear(); }

private:
    std::vector<std::pair<ObjectId, ObjectId>> entries_;
};
extern thread_local const RemapTable* activeRemap;

inline ObjectId remap(ObjectId id) {
    if (activeRemap && !id.empty())
        if (const ObjectId* to = activeRemap->find(id)) return *to;
    return id;
}

[[noreturn]] void emptyReference(const char* what);

} // namespace detail
} // namespace pf
