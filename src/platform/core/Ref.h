#pragma once
// A reference to a node, a component or a tween that reads empty once its
// target is destroyed. It holds no pointer, so it can never dangle; each use
// looks the target up in the object table.

#include "platform/core/Object.h"

#include <cstddef>

namespace pf {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? target->objectId() : ObjectId{}) {}
    Ref(T& target) : id_(target.objectId()) {}
    // Copies made while a template is cloned follow the clone (see Engine::Instantiate).
    Ref(const Ref& other) : id_(detail::remap(other.id_)) {}
    Ref& operator=(const Ref& other) = default;
    Ref& operator=(std::nullptr_t) {
        id_ = {};
        return *this;
    }

    static Ref FromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

    T* get() const { return static_cast<T*>(ObjectTable::Resolve(id_, typeKey<T>())); }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }

    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    // Two references are equal when they name the same live target, or are both empty.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& deref() const {
        T* p = get();
        if (!p) detail::emptyReference("a destroyed or unset object");
        return *p;
    }

    ObjectId id_;
};

} // namespace pf
