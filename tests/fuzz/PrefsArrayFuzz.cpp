// The save's array decoding: the first byte picks int, float or text, the
// rest is the stored value. An array is read, or refused with a reason and no
// elements; one that was read writes back to a value that reads to the same
// elements, bit for bit.

#include "FuzzScratch.h"

#include "persistence/PrefsArray.h"
#include "platform/services/SettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

template <class T> bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    if constexpr (std::is_same_v<T, std::string>)
        return a == b;
    else
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T, class Write>
void roundTrip(pf::SettingsStore& store,
               PrefsArray::Read<T> (*read)(const pf::SettingsStore&, std::string_view), Write write) {
    const PrefsArray::Read<T> first = read(store, "a");
    if (!first.problem.empty()) {
        if (!first.values.empty()) std::abort();
        return;
    }
    write(store, "b", first.values);
    const PrefsArray::Read<T> second = read(store, "b");
    if (!second.problem.empty() || !sameBits(second.values, first.values)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    (void)fuzz::Scratch(); // the quiet log
    pf::SettingsStore store;
    store.SetString("a", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    switch (data[0] % 3) {
    case 0:
        roundTrip<int>(store, PrefsArray::ReadIntArray, PrefsArray::SetIntArray);
        break;
    case 1:
        roundTrip<float>(store, PrefsArray::ReadFloatArray, PrefsArray::SetFloatArray);
        break;
    default:
        roundTrip<std::string>(store, PrefsArray::ReadStringArray, [](auto& s, auto key, const auto& values) {
            if (!PrefsArray::SetStringArray(s, key, values)) std::abort();
        });
        break;
    }
    return 0;
}
