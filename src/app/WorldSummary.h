#pragma once
// The headless runner's summary lines: what the world is at start-up, and
// what stands on its tiles at the end.

#include <string>

class CreateMap;
class Manager;

// The tables, the world's size and origin, and the counters.
void PrintStartSummary(const Manager& manager);
// Where the avatar is, the animals and weather by kind, and the villages.
void PrintEndSummary(const Manager& manager);
