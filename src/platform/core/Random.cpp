#include "platform/core/Random.h"

#include <random>

namespace pf::Random {
namespace {

// xoshiro256** (Blackman and Vigna): small, fast, and fully defined by its
// few lines, unlike the standard engines' distributions.
struct Generator {
    std::uint64_t s[4] = {};
    bool seeded = false;
};

Generator& generator() {
    static Generator g;
    return g;
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// splitmix64 spreads any seed, 0 included, over the whole state.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t next() {
    Generator& g = generator();
    if (!g.seeded) {
        std::random_device device;
        Seed((std::uint64_t{device()} << 32) ^ device());
    }
    std::uint64_t* s = g.s;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

} // namespace

void Seed(std::uint64_t seed) {
    Generator& g = generator();
    for (std::uint64_t& word : g.s)
        word = splitmix(seed);
    g.seeded = true;
}

int Range(int a, int b) {
    if (b <= a) return a;
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    // Reject the low values that would make some results one draw more likely.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
    std::uint32_t r = 0;
    do {
        r = static_cast<std::uint32_t>(next() >> 32);
    } while (r < threshold);
    return static_cast<int>(static_cast<std::int64_t>(a) + r % span);
}

float Range(float a, float b) {
    // 24 bits over 2^24 - 1 steps reach 0 and 1 exactly, so both ends can come up.
    const double t = static_cast<double>(next() >> 40) / double((1 << 24) - 1);
    // Separate steps in double, so no compiler fuses them differently; the
    // result rounds back into [a, b] because a and b are floats themselves.
    const double span = static_cast<double>(b) - a;
    const double offset = span * t;
    return static_cast<float>(a + offset);
}

} // namespace pf::Random
