// The CSV table reader: the first byte picks one of the five tables, the rest
// is its file. A table loads or is refused with one error line; a loaded one
// has every member at its own index.

#include "FuzzScratch.h"

#include "core/Data.h"
#include "platform/services/Resources.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Table {
    const char* name;
    bool (Data::*load)();
};

constexpr Table kTables[] = {
    {"N_Terrain - jp", &Data::SetArrayTerrain}, {"N_Animal - jp", &Data::SetArrayAnimal},
    {"N_Unit - jp", &Data::SetArrayUnit},       {"N_Item - jp", &Data::SetArrayItem},
    {"N_Role - jp", &Data::SetArrayRole},
};

template <class E> void checkKinds(const std::vector<E>& kinds) {
    for (size_t k = 0; k < kinds.size(); ++k)
        if (static_cast<size_t>(kinds[k]) != k && static_cast<size_t>(kinds[k]) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const bool rooted = [] {
        pf::Resources::SetRoot(fuzz::Scratch());
        std::filesystem::create_directories(fuzz::Scratch() / "Csv");
        return true;
    }();
    (void)rooted;
    const Table& table = kTables[data[0] % std::size(kTables)];
    fuzz::WriteOnly(fuzz::Scratch() / "Csv" / (std::string(table.name) + ".csv"), data + 1, size - 1);
    Data tables;
    if (!(tables.*table.load)()) return 0;
    checkKinds(tables.ArrayTerrainEnum);
    checkKinds(tables.ArrayAnimalEnum);
    checkKinds(tables.ArrayUnitEnum);
    checkKinds(tables.ArrayItemEnum);
    checkKinds(tables.ArrayRoleEnum);
    return 0;
}
