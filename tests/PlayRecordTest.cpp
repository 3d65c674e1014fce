// What the runner's record counts from the world it watches.

#include "app/PlayRecord.h"

#include "SmallWorld.h"

#include <random>
#include <set>

namespace {

class PlayRecordTest : public SmallWorld {};

TEST_F(PlayRecordTest, AnAnimalBornWhereOneDiedStillCountsTheDeath) {
    Tile& home = land(2, 2, 1);
    stand(home);
    animal(home);
    run(0.1f);
    PlayRecord record;
    record.Watch(*manager, 0.1);

    // The dead one's memory is free for the newborn once its node has gone.
    home.RemoveUnitAnimal();
    run(0.1f);
    animal(home);
    run(0.1f);
    record.Watch(*manager, 1.0); // the tiles are looked at twice a second

    EXPECT_EQ(record.events().animalDeaths, 1);
}

} // namespace

namespace {

// The counts the record keeps, worked out the plain way: every tile looked
// at on every look.
struct PlainTileWatch {
    std::vector<int> terrain;
    std::vector<uint8_t> weather;
    std::set<uint64_t> animals;
    int weatherActs = 0;
    int gone = 0;

    void look(const CreateMap& map) {
        const bool first = terrain.empty();
        const size_t cells = static_cast<size_t>(map.intWorldSize * map.intWorldSize);
        terrain.resize(cells, 0);
        weather.resize(cells, 0);
        std::set<uint64_t> now;
        for (const auto& column : map.ArrayTileAll)
            for (const pf::Ref<Tile>& ref : column) {
                const Tile& tile = *ref;
                const size_t f = static_cast<size_t>(tile.intFace);
                const ColliderCheck* t = tile.SlotObjectTerrain.get();
                const int kind = t ? static_cast<int>(t->ThisEnumTerrain) : 0;
                const uint8_t w = tile.SlotObjectWeather ? 1 : 0;
                constexpr int village = static_cast<int>(EnumTerrain::Village);
                if (!first && kind != terrain[f] && (w || weather[f]) && kind != village &&
                    terrain[f] != village)
                    ++weatherActs;
                terrain[f] = kind;
                weather[f] = w;
                if (const ColliderCheck* a = tile.SlotObjectAnimal.get())
                    now.insert(static_cast<uint64_t>(a->objectId().index) << 32 | a->objectId().generation);
            }
        for (const uint64_t a : animals)
            if (!now.count(a)) ++gone;
        animals = std::move(now);
    }
};

// Terrain, weather and animals come, go and move at random over a small
// continent; after every round the record, which looks only at the tiles
// that changed, counts what the plain look at every tile counts.
TEST_F(PlayRecordTest, LookingOnlyAtChangedTilesCountsWhatLookingAtEveryTileCounts) {
    std::vector<Tile*> tiles;
    for (int x = 1; x < kSize - 1; ++x)
        for (int z = 1; z < kSize - 1; ++z)
            tiles.push_back(&land(x, z, 1));
    stand(*tiles.front());
    run(0.1f);
    const EnumTerrain kinds[] = {EnumTerrain::Grass, EnumTerrain::Tree, EnumTerrain::Stone,
                                 EnumTerrain::Village};
    std::mt19937 random(11);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };

    PlayRecord record;
    PlainTileWatch plain;
    double time = 0.0;
    record.Watch(*manager, time);
    plain.look(*map);
    int weatherTurns = 0, animalMoves = 0;
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 6; ++i) {
            Tile& t = *tiles[pick(tiles.size())];
            switch (pick(7)) {
            case 0:
                if (!t.SlotObjectTerrain) put(t, std::string(pf::EnumName(kinds[pick(std::size(kinds))])));
                break;
            case 1:
                if (t.SlotObjectTerrain && t.SlotObjectTerrain->ThisEnumTerrain != EnumTerrain::Village)
                    t.RemoveTerrain();
                break;
            case 2:
                if (!t.SlotObjectWeather) weather(t);
                break;
            case 3:
                t.RemoveUnitWeather();
                break;
            case 4:
                if (!t.SlotObjectAnimal) animal(t);
                break;
            case 5:
                t.RemoveUnitAnimal();
                break;
            default:
                if (ColliderCheck* w = t.SlotObjectWeather.get())
                    weatherTurns += w->ThisUnitWeather->SetTileDirection();
                if (ColliderCheck* a = t.SlotObjectAnimal.get())
                    animalMoves += a->ThisUnitAnimal->SetTile移動先();
                break;
            }
        }
        run(0.1f);
        time += 0.5; // the tiles are looked at twice a second
        record.Watch(*manager, time);
        plain.look(*map);
        ASSERT_EQ(record.events().weatherActs, plain.weatherActs) << "round " << round;
        ASSERT_EQ(record.events().animalDeaths, plain.gone) << "round " << round;
    }
    // The rounds did change the counts, and moved things from tile to tile.
    EXPECT_GT(plain.weatherActs, 10);
    EXPECT_GT(plain.gone, 10);
    EXPECT_GT(weatherTurns, 5);
    EXPECT_GT(animalMoves, 5);
}

} // namespace
