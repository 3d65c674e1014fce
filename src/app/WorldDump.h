#pragma once
// The world as one JSON object, for tests and tools; the keys are named after
// the fields they show (docs/world-dump.md).

#include <string>

class CreateMap;

std::string DumpWorld(const CreateMap& map);
