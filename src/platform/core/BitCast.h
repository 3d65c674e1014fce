#pragma once
// The bits of a number as another type of the same size: std::bit_cast,
// which the browser's C++ library does not have yet.

#include <cstring>

namespace pf {

template <class To, class From> To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace pf
