#pragma once
// The world generator: the square tile grid, the one ground mesh that draws it,
// the continents with their climate and relief, and PutObject, the one way an
// object enters the world.
//
// Index
//   grid and mesh     CreateTileAll, CheckVerticesFromFace, MeshAltitude,
//                     ChangeMeshAltitude, ColorAltitude, AroundChangeColorVertices
//   continents        NewMap and its steps, SetPlayerStart位置
//   placement         PutObject, PutDemo
//   mesh batches      BeginMeshBatch, EndMeshBatch
//
// Mesh layout for n = intWorldSize, L = n², U = 2n² + n (3n² + 2n vertices):
//   X·n + Z           tile centres (5X, h, 5Z), equal to the tile's intFace
//   L + X′·n + Z      midpoints of the edges between tile rows X′−1 and X′
//   U + X·(n+1) + Z′  midpoints of the edges between tile columns Z′−1 and Z′
// A tile's own area is the diamond of its centre and four edge midpoints; the
// corner gaps are closed by two triangles per tile towards +X.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Animator;
class Collider;
class Mesh;
class MeshFilter;
class Node;
} // namespace pf
class ColliderCheck;
class Manager;
class Tile;
class UnitPeople;

class CreateMap : public pf::Component {
public:
    int int大陸数 = 0;
    bool boolGameClear = false;
    pf::Ref<pf::Node> Tile;
    pf::Ref<pf::Node> TransformWorld;
    pf::Ref<pf::Node> TransformMeshWorld;
    pf::Ref<pf::Collider> ColliderMeshWorld;
    pf::Ref<pf::Node> TransformUnitPlayer;
    pf::Ref<pf::Node> TransformTerrainTree;
    pf::Ref<pf::Node> TransformTerrainGrass;
    pf::Ref<pf::Node> TransformTerrainTreeDead;
    pf::Ref<pf::Node> TransformTerrainStone;
    pf::Ref<pf::Node> TransformTerrainOasis;
    pf::Ref<pf::Node> TransformTerrainClayLayer;
    pf::Ref<pf::Node> TransformTerrainWheat;
    pf::Ref<pf::Node> TransformTerrainForest;
    pf::Ref<pf::Node> TransformTerrainLog;
    pf::Ref<pf::Node> TransformTerrainDesert;
    pf::Ref<pf::Node> TransformTerrainCold;
    pf::Ref<pf::Node> TransformAnimal;
    pf::Ref<pf::Node> TransformWeatherCloud;
    pf::Ref<pf::Node> TransformVillage;
    pf::Ref<pf::Node> TransformPeople;
    pf::Ref<pf::Node> TransformItemStone;
    pf::Ref<pf::Node> TransformItemWood;
    pf::Ref<pf::Node> TransformItemSpear;
    pf::Ref<pf::Node> TransformItemMeat;
    pf::Ref<pf::Node> TransformItemClay;
    pf::Ref<pf::Node> TransformItemPot;
    pf::Ref<pf::Node> TransformItemPotWheat;
    pf::Ref<pf::Node> TransformItemLog;
    pf::Ref<pf::Node> TransformVillageBonfire;
    pf::Ref<pf::Node> TransformVillageClayHouse;
    pf::Ref<pf::Node> TransformVillageLogHouse;
    pf::Ref<pf::Node> TransformWeatherWind;
    pf::Ref<pf::Node> TransformWeatherRain;
    pf::Ref<pf::Node> TransformWeatherThunderStorm;
    pf::Ref<pf::Animator> AnimatorAnimalBison;
    pf::Ref<pf::Animator> AnimatorAnimalCamel;
    pf::Ref<pf::Animator> AnimatorAnimalMammoth;
    pf::Ref<pf::Animator> AnimatorAnimalBear;
    pf::Ref<pf::Animator> AnimatorAnimalDeer;
    pf::Ref<pf::MeshFilter> MeshFilter;
    int intWorldSize = 32;
    int int区画Min = 6;
    static constexpr float FLOAT_SCALE_WORLD = 5.0f;
    float floatAltitude変化率 = 0.0f;
    int Index調整頂点左右 = 0;
    int Index調整頂点上下 = 0;
    glm::vec4 ColorOcean{0.0f};
    glm::vec4 ColorLand{0.0f};
    glm::vec4 ColorLand2{0.0f};
    glm::vec4 ColorForest{0.0f};
    glm::vec4 ColorForestSnow{0.0f};
    glm::vec4 ColorCold{0.0f};
    glm::vec4 ColorDesert{0.0f};
    glm::vec4 ColorSoil{0.0f};
    glm::vec4 ColorVillage{0.0f};
    // Material names for the renderer; the game itself never reads them.
    std::string MATERIALTEST;
    std::string MaterialLand;
    std::string MaterialLand2;
    // [X][Z]
    std::vector<std::vector<pf::Ref<::Tile>>> ArrayTileAll;
    // [X][Z]: "海", "仕切り", "BASE" or "LAND"
    std::vector<std::vector<std::string>> ArrayTileAll生成状態;
    std::vector<int> ListInt区画CountX;
    std::vector<std::vector<int>> ListListInt区画CountZ;
    std::vector<std::vector<pf::Ref<::Tile>>> ListListTileContinent;
    std::vector<std::vector<pf::Ref<UnitPeople>>> ListListPeopleContinent;
    pf::Ref<::Manager> Manager;

    // The tile at (X, Z) of ArrayTileAll, or null; while a new world is made,
    // read from a flat copy of the grid without going through the references.
    ::Tile* TileAt(int X, int Z) const;

    // Grid and mesh.
    void CreateTileAll();
    // [C, W, N, E, S] of the tile with this face.
    std::vector<int> CheckVerticesFromFace(int INDEXFACE) const;
    // Raises every tile's area, group by group; pass the groups lowest altitude first.
    void MeshAltitude(const std::vector<std::vector<pf::Ref<::Tile>>>& LISTLISTALTITUDE);
    void ChangeMeshAltitude(::Tile& TILE);
    glm::vec4 ColorAltitude(const ::Tile& TILE対象) const;
    void AroundChangeColorVertices(const ::Tile& TILE, const glm::vec4& COLOR);
    glm::vec3 CheckVec3AroundCenter(const ::Tile& TILE, float FLOAT半径) const;

    // Continents and relief.
    void NewMap();
    void CreateContinentBase();
    void CreatePeninsula();
    void CreateAltitude();
    void CreatClimate();
    void SetAltitude(int INDEXX, int INDEXZ);
    void SetPlayerStart位置();

    // Placement, by kind name ("Stone" ... "Village", "Animal", "Weather",
    // "People"). Null for a name that is none of these; nothing changes then.
    ColliderCheck* PutObject(::Tile& TILE, std::string_view STRINGENUM);
    void PutDemo();

    // While a batch is open, mesh writes go to a working copy; EndMeshBatch
    // hands the result to the mesh and the ground collider once (a grid made
    // inside the batch leaves its mesh empty until then). Generation and
    // loading raise every tile, so they batch; the result is the same as
    // writing each change through.
    void BeginMeshBatch();
    void EndMeshBatch();
    bool meshBatchOpen() const { return batchDepth_ > 0; }

    // The world mesh (also held by MeshFilter once the grid exists).
    const std::shared_ptr<pf::Mesh>& meshWorld() const { return mesh_; }

private:
    enum class CellState : uint8_t { Sea, SectionLine, Base, Land };

    ::Tile& tileAt(int X, int Z) const;
    void prefetchTile(size_t face) const;
    void prefetchNode(size_t face, bool transform, bool world, bool nameAndLists) const;
    CellState stateAt(int X, int Z) const;
    void setState(int X, int Z, CellState state);
    static const char* stateText(CellState state);
    void writeStateTexts();
    void raiseTilesBatched(const std::vector<int>& altitudes);
    void setTileHeightBatched(pf::Node& node, float h);
    float heightOf(int altitude) const; // a tile's height for its altitude
    glm::vec4 colorForAltitude(int altitude) const;
    void drawSectionLinesX();
    void drawSectionLinesZ();
    bool isSectionLine(int j, int& counter);
    std::array<int, 5> faceVertices(int face) const;
    // The ground's triangles for an n-wide grid, tile by tile.
    static std::vector<int> gridTriangles(int n);
    // A flat n-wide grid, uncoloured.
    static void flatGrid(int n, std::vector<glm::vec3>& vertices, std::vector<glm::vec4>& colors);
    void writePendingGrid();
    void giveMeshToCollider();

    std::shared_ptr<pf::Mesh> mesh_;
    int batchDepth_ = 0;
    bool batchColliderDue_ = false;
    pf::Ref<pf::Node> batchParent_;
    bool batchParentKnown_ = false;
    glm::mat4 batchToLocal_{1.0f};
    std::vector<glm::vec3> pendingVertices_;
    std::vector<glm::vec4> pendingColors_;
    int pendingGridSize_ = 0;           // a grid made inside the batch gets its triangles at the end
    bool pendingGridUnwritten_ = false; // its arrays are still to be made (writePendingGrid)

    // While NewMap runs, nothing but its own steps replaces a tile or writes a
    // state, so the steps read these flat copies (a pointer and a byte per
    // cell, in face order) instead of a reference and a text per cell.
    bool generating_ = false;
    std::vector<::Tile*> genTiles_;
    std::vector<pf::Node*> genNodes_;
    std::vector<std::vector<::Tile*>> genContinents_; // ListListTileContinent as made

    std::vector<CellState> genStates_;
};
