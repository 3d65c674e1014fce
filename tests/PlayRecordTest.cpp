// What the runner's record counts from the world it watches.

#include "app/PlayRecord.h"

#include "SmallWorld.h"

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
