#pragma once
// The game's one random generator. Draws are the same on every compiler and
// standard library for the same seed, so a seeded run (tests, the runner's
// --seed) replays exactly. The game never seeds it; unless Seed is called it
// is seeded from the system's entropy at the first draw.

#include <cstdint>

namespace pf::Random {

void Seed(std::uint64_t seed);

// A whole number from a up to but not including b; a when b <= a.
int Range(int a, int b);

// A number from a to b, both ends included.
float Range(float a, float b);

} // namespace pf::Random
