#pragma once
// Enumeration support: member names, member count, exact parse, is-defined.
// An enumeration opts in by specialising EnumNames with its members' names in
// value order (values run from 0 without gaps).

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pf {

template <class E> struct EnumNames; // static constexpr std::array<std::string_view, N> names;

template <class E> constexpr int EnumCount() {
    return static_cast<int>(EnumNames<E>::names.size());
}

// The member's name; an out-of-range value has no name and gives "".
template <class E> constexpr std::string_view EnumName(E value) {
    const auto i = static_cast<long long>(value);
    if (i < 0 || i >= EnumCount<E>()) return {};
    return EnumNames<E>::names[static_cast<size_t>(i)];
}

// Exact, case-sensitive comparison with the member names.
template <class E> constexpr std::optional<E> EnumParse(std::string_view text) {
    for (int i = 0; i < EnumCount<E>(); ++i)
        if (EnumNames<E>::names[static_cast<size_t>(i)] == text) return static_cast<E>(i);
    return std::nullopt;
}

// The value as an index into arrays kept in member order, such as the data tables' rows.
template <class E> constexpr size_t EnumIndex(E value) {
    return static_cast<size_t>(value);
}

template <class E> constexpr bool EnumIsDefined(std::string_view text) {
    return EnumParse<E>(text).has_value();
}

} // namespace pf
