#include "world/CreateMap.h"
// Index
//   1. grid and mesh
//   2. mesh batches
//   3. continents and relief
//   4. placement

#include "core/Data.h"
#include "core/Enums.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/services/SettingsStore.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr const char* kSea = "海";
constexpr const char* kSectionLine = "仕切り";
constexpr const char* kBase = "BASE";
constexpr const char* kLand = "LAND";

constexpr float kHalfTile = CreateMap::FLOAT_SCALE_WORLD / 2.0f;
constexpr float kAltitudeStep = 1.6666666f;
constexpr int kAltitudeGroups = 9;
// How many tiles ahead a pass asks for the memory it will touch.
constexpr size_t kAhead = 8;

void appendInt(std::string& out, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// "face(X/Z)", built in place (it fits the string's own buffer up to 256 a side).
std::string tileName(int face, int X, int Z) {
    std::string name;
    appendInt(name, face);
    name += '(';
    appendInt(name, X);
    name += '/';
    appendInt(name, Z);
    name += ')';
    return name;
}

// Colours count as equal as the engine's colour comparison does.
bool sameColor(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec4 d = a - b;
    return glm::dot(d, d) < 9.9999994e-11f;
}

// The ground's vertices in index order: the tile centres (face X * n + Z),
// then those on the edges between rows (n + 1 rows of n), then those on the
// edges between columns (n rows of n + 1). f(x, z, a, b) gets each spot and
// the faces of the one or two tiles it belongs to (-1 for none).
template <class F> void forEachGridVertex(int n, F&& f) {
    constexpr float s = CreateMap::FLOAT_SCALE_WORLD;
    auto edge = [](int k) { return k == 0 ? -kHalfTile : s * (k - 1) + kHalfTile; };
    for (int X = 0; X < n; ++X)
        for (int Z = 0; Z < n; ++Z)
            f(s * X, s * Z, X * n + Z, -1);
    for (int X = 0; X <= n; ++X)
        for (int Z = 0; Z < n; ++Z)
            f(edge(X), s * Z, X > 0 ? (X - 1) * n + Z : -1, X < n ? X * n + Z : -1);
    for (int X = 0; X < n; ++X)
        for (int Z = 0; Z <= n; ++Z)
            f(s * X, edge(Z), Z > 0 ? X * n + Z - 1 : -1, Z < n ? X * n + Z : -1);
}

} // namespace

// ---------------------------------------------------------------------------
// 1. Grid and mesh

void CreateMap::CreateTileAll() {
    const int n = intWorldSize;
    pf::Node& tileTemplate = *Tile;
    tileTemplate.SetActive(false);

    ArrayTileAll.assign(n, std::vector<pf::Ref<::Tile>>(n));
    // A new world writes its state texts once, when it is done (writeStateTexts).
    if (generating_)
        ArrayTileAll生成状態.clear();
    else
        ArrayTileAll生成状態.assign(n, std::vector<std::string>(n, kSea));
    genTiles_.assign(static_cast<size_t>(n) * n, nullptr);
    genNodes_.assign(static_cast<size_t>(n) * n, nullptr);
    genStates_.assign(static_cast<size_t>(n) * n, CellState::Sea);
    Index調整頂点左右 = n * n;
    Index調整頂点上下 = 2 * n * n + n;

    pf::Engine& engine = pf::Engine::Current();
    pf::Node* parent = tileTemplate.parent();
    // The clones share the template's parent: one inverse serves them all.
    const glm::mat4 toLocal = parent ? glm::inverse(parent->localToWorld()) : glm::mat4(1.0f);
    int i = 0;
    for (int X = 0; X < n; ++X) {
        const float x = FLOAT_SCALE_WORLD * X;
        for (int Z = 0; Z < n; ++Z) {
            const float z = FLOAT_SCALE_WORLD * Z;
            pf::Node& node = engine.Instantiate(tileTemplate, parent);
            ::Tile& tile = *node.Get<::Tile>();
            ArrayTileAll[X][Z] = tile;
            genTiles_[i] = &tile;
            genNodes_[i] = &node;
            tile.SlotEnumClimate = EnumClimate::Ocean;
            tile.intAltitude = 0;
            tile.intFace = i;
            tile.int座標X = X;
            tile.int座標Z = Z;

            node.SetLocalPosition(glm::vec3(toLocal * glm::vec4(x, 0.0f, z, 1.0f)));
            node.SetActive(true);
            node.SetName(tileName(i, X, Z));
            ++i;
        }
    }

    mesh_ = std::make_shared<pf::Mesh>();
    mesh_->name = "MeshWorld";
    if (batchDepth_ > 0) {
        // The mesh takes the batch's arrays once, when the batch ends (nothing
        // reads it before), and its triangles are made then too. The arrays
        // themselves wait for the first write: a new world's relief writes
        // every vertex in index order, so it makes them in that one pass.
        pendingVertices_.clear();
        pendingColors_.clear();
        pendingGridUnwritten_ = true;
        pendingGridSize_ = n;
    } else {
        std::vector<glm::vec3> vertices;
        std::vector<glm::vec4> colors;
        flatGrid(n, vertices, colors);
        mesh_->SetVertices(std::move(vertices));
        mesh_->SetColors(std::move(colors));
        mesh_->SetTriangles(gridTriangles(n));
    }
    if (MeshFilter) MeshFilter->mesh = mesh_;
}

void CreateMap::flatGrid(int n, std::vector<glm::vec3>& vertices, std::vector<glm::vec4>& colors) {
    vertices.clear();
    vertices.reserve(static_cast<size_t>(3 * n * n + 2 * n));
    forEachGridVertex(n, [&](float x, float z, int, int) { vertices.push_back({x, 0.0f, z}); });
    colors.assign(vertices.size(), glm::vec4(0.0f));
}

void CreateMap::writePendingGrid() {
    if (!pendingGridUnwritten_) return;
    flatGrid(pendingGridSize_, pendingVertices_, pendingColors_);
    pendingGridUnwritten_ = false;
}

std::vector<int> CreateMap::gridTriangles(int n) {
    const int L = n * n;
    const int U = 2 * n * n + n;
    std::vector<int> triangles;
    triangles.reserve(static_cast<size_t>(6 * 3) * n * n);
    for (int f = 0; f < n * n; ++f) {
        const int X = f / n;
        const int C = f, W = L + f, N = U + f + X + 1, E = L + f + n, S = U + f + X;
        triangles.insert(triangles.end(), {C, W, N, C, N, E, C, S, W, C, E, S});
        if (f < n * n - n) {
            // The corner gaps towards +X, shared with the next row's tiles.
            triangles.insert(triangles.end(), {N, U + f + X + n + 2, E, S, E, U + f + X + n + 1});
        }
    }
    return triangles;
}

std::vector<int> CreateMap::CheckVerticesFromFace(int INDEXFACE) const {
    const std::array<int, 5> f = faceVertices(INDEXFACE);
    return {f.begin(), f.end()};
}

std::array<int, 5> CreateMap::faceVertices(int face) const {
    const int n = intWorldSize;
    const int X = face / n;
    const int L = Index調整頂点左右;
    const int U = Index調整頂点上下;
    return {face, L + face, U + face + X + 1, L + face + n, U + face + X};
}

void CreateMap::MeshAltitude(const std::vector<std::vector<pf::Ref<::Tile>>>& LISTLISTALTITUDE) {
    floatAltitude変化率 = kAltitudeStep;
    for (const auto& group : LISTLISTALTITUDE)
        for (const pf::Ref<::Tile>& tile : group)
            ChangeMeshAltitude(*tile);
}

void CreateMap::ChangeMeshAltitude(::Tile& TILE) {
    const glm::vec4 c = ColorAltitude(TILE);
    const float h = heightOf(TILE.intAltitude);
    const bool batched = batchDepth_ > 0;
    if (batched) writePendingGrid();

    std::vector<glm::vec3> vertexCopy;
    std::vector<glm::vec4> colorCopy;
    std::vector<glm::vec3>& vertices = batched ? pendingVertices_ : (vertexCopy = mesh_->vertices());
    std::vector<glm::vec4>& colors = batched ? pendingColors_ : (colorCopy = mesh_->colors());
    for (int v : faceVertices(TILE.intFace)) {
        vertices[v].y = h;
        colors[v] = c;
    }

    pf::Node& node = TILE.node();
    if (batched) {
        batchColliderDue_ = true;
        setTileHeightBatched(node, h);
    } else {
        mesh_->SetVertices(std::move(vertexCopy));
        mesh_->SetColors(std::move(colorCopy));
        glm::vec3 p = node.position();
        p.y = h;
        node.SetPosition(p);
        giveMeshToCollider();
    }
}

float CreateMap::heightOf(int altitude) const {
    return floatAltitude変化率 * static_cast<float>(altitude);
}

void CreateMap::setTileHeightBatched(pf::Node& node, float h) {
    glm::vec3 p = node.position();
    p.y = h;
    // Nothing moves the tiles' parent while a batch is open; its inverse is reused.
    pf::Node* parent = node.parent();
    if (!batchParentKnown_ || batchParent_.get() != parent) {
        batchParent_ = parent;
        batchParentKnown_ = true;
        batchToLocal_ = parent ? glm::inverse(parent->localToWorld()) : glm::mat4(1.0f);
    }
    node.SetLocalPosition(glm::vec3(batchToLocal_ * glm::vec4(p, 1.0f)));
}

glm::vec4 CreateMap::ColorAltitude(const ::Tile& TILE対象) const {
    return colorForAltitude(TILE対象.intAltitude);
}

glm::vec4 CreateMap::colorForAltitude(int altitude) const {
    if (altitude < 0) return ColorLand;
    switch (altitude) {
    case 0:
        return ColorOcean;
    case 1:
        return ColorLand;
    case 2:
        return ColorLand2;
    default:
        return ColorCold;
    }
}

void CreateMap::AroundChangeColorVertices(const ::Tile& TILE, const glm::vec4& COLOR) {
    const int n = intWorldSize;
    const int X = TILE.int座標X;
    const int Z = TILE.int座標Z;
    const std::array<int, 5> own = faceVertices(TILE.intFace);

    if (batchDepth_ > 0) writePendingGrid();
    // Outside a batch the mesh is edited in place, not copied whole for five vertices.
    const std::vector<glm::vec4>& colors = batchDepth_ > 0 ? pendingColors_ : mesh_->colors();
    auto set = [&](int vertex) {
        if (batchDepth_ > 0)
            pendingColors_[static_cast<size_t>(vertex)] = COLOR;
        else
            mesh_->SetColor(static_cast<size_t>(vertex), COLOR);
    };
    set(own[0]);

    // W, N, E, S: a colour runs over an edge only where both centres have it.
    const int dx[4] = {-1, 0, 1, 0};
    const int dz[4] = {0, 1, 0, -1};
    for (int k = 0; k < 4; ++k) {
        const int nx = X + dx[k];
        const int nz = Z + dz[k];
        if (nx < 0 || nx >= n || nz < 0 || nz >= n) continue;
        if (sameColor(colors[nx * n + nz], COLOR)) set(own[1 + k]);
    }
}

glm::vec3 CreateMap::CheckVec3AroundCenter(const ::Tile& TILE, float FLOAT半径) const {
    const float a = pf::Random::Range(0.0f, 360.0f) * 0.017453292f;
    const glm::vec3 p = TILE.node().position();
    return {p.x + FLOAT半径 * std::cos(a), p.y, p.z + FLOAT半径 * std::sin(a)};
}

void CreateMap::giveMeshToCollider() {
    if (ColliderMeshWorld) ColliderMeshWorld->SetMesh(mesh_);
}

// ---------------------------------------------------------------------------
// 2. Mesh batches

void CreateMap::BeginMeshBatch() {
    if (batchDepth_++ > 0) return;
    batchColliderDue_ = false;
    batchParentKnown_ = false;
    if (mesh_) {
        pendingVertices_ = mesh_->vertices();
        pendingColors_ = mesh_->colors();
    }
}

void CreateMap::EndMeshBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    if (mesh_) {
        writePendingGrid();
        mesh_->SetVertices(std::move(pendingVertices_));
        mesh_->SetColors(std::move(pendingColors_));
        if (pendingGridSize_ > 0) mesh_->SetTriangles(gridTriangles(pendingGridSize_));
        if (batchColliderDue_) giveMeshToCollider();
    }
    pendingVertices_.clear();
    pendingColors_.clear();
    pendingGridSize_ = 0;
    pendingGridUnwritten_ = false;
    batchColliderDue_ = false;
}

// ---------------------------------------------------------------------------
// 3. Continents and relief

void CreateMap::NewMap() {
    BeginMeshBatch();
    generating_ = true;
    CreateTileAll();
    drawSectionLinesX();
    drawSectionLinesZ();
    CreateContinentBase();
    CreatePeninsula();
    CreateAltitude();
    CreatClimate();
    generating_ = false;
    writeStateTexts();
    // The flat copies only serve the steps above.
    genTiles_ = {};
    genNodes_ = {};
    genStates_ = {};
    genContinents_ = {};
    EndMeshBatch();

    ::Data& data = *Manager->Data;
    data.ArrayVillage.assign(int大陸数, nullptr);
    data.ArrayVillageFlag.assign(int大陸数, 0);

    SetPlayerStart位置();
}

::Tile& CreateMap::tileAt(int X, int Z) const {
    // Outside generation the reference stops the program with one line if empty.
    if (generating_) return *TileAt(X, Z);
    return *ArrayTileAll[X][Z];
}

::Tile* CreateMap::TileAt(int X, int Z) const {
    if (generating_) return genTiles_[static_cast<size_t>(X) * intWorldSize + Z];
    return ArrayTileAll[static_cast<size_t>(X)][static_cast<size_t>(Z)].get();
}

// A world too big for the cache misses on nearly every tile of a pass; asking
// for the lines a little ahead lets the misses overlap instead of queueing.
void CreateMap::prefetchTile(size_t face) const {
    if (!generating_ || face >= genTiles_.size()) return;
    const ::Tile* tile = genTiles_[face];
    __builtin_prefetch(&tile->NoContinent);
    __builtin_prefetch(&tile->intFace);
}

// Lines of a node (three of 64 bytes: transform, world matrix, name and lists).
void CreateMap::prefetchNode(size_t face, bool transform, bool world, bool nameAndLists) const {
    if (!generating_ || face >= genNodes_.size()) return;
    const char* node = reinterpret_cast<const char*>(genNodes_[face]);
    if (transform) __builtin_prefetch(node);
    if (world) __builtin_prefetch(node + 64);
    if (nameAndLists) __builtin_prefetch(node + 128);
}

CreateMap::CellState CreateMap::stateAt(int X, int Z) const {
    if (generating_) return genStates_[static_cast<size_t>(X) * intWorldSize + Z];
    const std::string& state = ArrayTileAll生成状態[X][Z];
    if (state == kSectionLine) return CellState::SectionLine;
    if (state == kBase) return CellState::Base;
    if (state == kLand) return CellState::Land;
    // "海", or any other text: no step tells those apart.
    return CellState::Sea;
}

const char* CreateMap::stateText(CellState state) {
    static constexpr const char* kTexts[] = {kSea, kSectionLine, kBase, kLand};
    return kTexts[static_cast<size_t>(state)];
}

// While NewMap runs the texts wait: writeStateTexts writes them all once at its end.
void CreateMap::setState(int X, int Z, CellState state) {
    if (generating_) {
        genStates_[static_cast<size_t>(X) * intWorldSize + Z] = state;
        return;
    }
    ArrayTileAll生成状態[X][Z] = stateText(state);
}

void CreateMap::writeStateTexts() {
    const int n = intWorldSize;
    ArrayTileAll生成状態.assign(static_cast<size_t>(n), {});
    for (int X = 0; X < n; ++X) {
        std::vector<std::string>& row = ArrayTileAll生成状態[static_cast<size_t>(X)];
        row.reserve(static_cast<size_t>(n));
        for (int Z = 0; Z < n; ++Z)
            row.emplace_back(stateText(genStates_[static_cast<size_t>(X) * n + Z]));
    }
}

// A line on the borders; inside, a chance of one in three once at least m
// rows or columns lie since the last line and m still fit before the border.
bool CreateMap::isSectionLine(int j, int& counter) {
    const int n = intWorldSize;
    const int m = int区画Min;
    bool line = false;
    if (j == 0 || j == n - 1)
        line = true;
    else if (counter < m)
        line = false;
    else
        line = pf::Random::Range(0, 3) == 0 && n - j >= m;
    counter = line ? 0 : counter + 1;
    return line;
}

void CreateMap::drawSectionLinesX() {
    const int n = intWorldSize;
    int counter = 0;
    for (int j = 0; j <= n; ++j) {
        if (!isSectionLine(j, counter)) continue;
        ListInt区画CountX.push_back(j);
        ListListInt区画CountZ.emplace_back();
        for (int Z = 0; Z < n; ++Z)
            setState(j, Z, CellState::SectionLine);
    }
}

void CreateMap::drawSectionLinesZ() {
    const int n = intWorldSize;
    const int bands = static_cast<int>(ListInt区画CountX.size());
    for (int b = 0; b < bands; ++b) {
        const int x0 = ListInt区画CountX[b];
        const int x1 = b + 1 < bands ? ListInt区画CountX[b + 1] : n;
        int counter = 0;
        for (int z = 0; z < n; ++z) {
            if (!isSectionLine(z, counter)) continue;
            ListListInt区画CountZ[b].push_back(z);
            for (int k = x0; k < x1; ++k)
                setState(k, z, CellState::SectionLine);
        }
    }
}

void CreateMap::CreateContinentBase() {
    const int m = int区画Min;
    ListListTileContinent.emplace_back();
    ListListPeopleContinent.emplace_back();
    genContinents_.clear();
    if (generating_) genContinents_.resize(ListListTileContinent.size());

    int k = 1;
    const size_t bands = ListInt区画CountX.size();
    for (size_t b = 0; b + 1 < bands; ++b) {
        const int x0 = ListInt区画CountX[b];
        const int x1 = ListInt区画CountX[b + 1];
        const std::vector<int>& lines = ListListInt区画CountZ[b];
        for (size_t c = 0; c + 1 < lines.size(); ++c) {
            const int z0 = lines[c];
            const int z1 = lines[c + 1];
            ListListTileContinent.emplace_back();
            ListListPeopleContinent.emplace_back();
            if (generating_) genContinents_.emplace_back();

            const int w = pf::Random::Range(m - 2, x1 - x0);
            const int ox = pf::Random::Range(0, x1 - x0 - w);
            const int d = pf::Random::Range(m - 2, z1 - z0);
            const int oz = pf::Random::Range(0, z1 - z0 - d);
            EnumClimate climate = EnumClimate::Prairie;
            if (k != 1) climate = pf::Random::Range(0, 2) == 1 ? EnumClimate::Desert : EnumClimate::Cold;

            // Rectangles are small (a few tiles a side): the look ahead counts
            // tiles in visiting order, over the ends of rows.
            int visited = 0;
            for (int X = x0 + 1 + ox; X <= x0 + ox + w; ++X) {
                for (int Z = z0 + 1 + oz; Z <= z0 + oz + d; ++Z) {
                    const int ahead = visited++ + static_cast<int>(kAhead);
                    if (d > 0 && ahead < w * d)
                        prefetchTile(static_cast<size_t>(x0 + 1 + ox + ahead / d) * intWorldSize +
                                     static_cast<size_t>(z0 + 1 + oz + ahead % d));
                    setState(X, Z, CellState::Base);
                    ::Tile& tile = tileAt(X, Z);
                    tile.NoContinent = k;
                    tile.SlotEnumClimate = climate;
                    ListListTileContinent[k].push_back(tile);
                    if (generating_) genContinents_[k].push_back(&tile);
                }
            }
            ++k;
        }
    }
    int大陸数 = static_cast<int>(ListListTileContinent.size());
}

void CreateMap::CreatePeninsula() {
    const int n = intWorldSize;
    const int dx[4] = {-1, 1, 0, 0};
    const int dz[4] = {0, 0, -1, 1};
    for (int X = 0; X < n; ++X) {
        for (int Z = 0; Z < n; ++Z) {
            if (X == 0 || X == n - 1 || Z == 0 || Z == n - 1 || stateAt(X, Z) == CellState::Base) continue;
            for (int k = 0; k < 4; ++k) {
                const int nx = X + dx[k];
                const int nz = Z + dz[k];
                const CellState other = stateAt(nx, nz);
                if (other != CellState::Base && other != CellState::Land) continue;
                if (pf::Random::Range(0, 4) != 0) continue;
                setState(X, Z, CellState::Land);
                ::Tile& tile = tileAt(X, Z);
                const ::Tile& from = tileAt(nx, nz);
                tile.NoContinent = from.NoContinent;
                tile.SlotEnumClimate = from.SlotEnumClimate;
                break;
            }
        }
    }
}

void CreateMap::CreateAltitude() {
    const int n = intWorldSize;
    if (batchDepth_ > 0) {
        // In a batch the tiles are raised in this same pass, in grid order: a
        // tile's height is its own, and raising the groups lowest first leaves
        // each shared vertex at the highest of its tiles, which needs only the
        // altitudes. Same vertices, colours and heights as MeshAltitude(groups).
        floatAltitude変化率 = kAltitudeStep;
        std::vector<int> altitudes(static_cast<size_t>(n) * n);
        for (int X = 0; X < n; ++X) {
            for (int Z = 0; Z < n; ++Z) {
                const size_t face = static_cast<size_t>(X) * n + Z;
                // The +X neighbour is read a row early; the node is written here
                // (its transform, and its name when it is sea).
                prefetchTile(face + n + kAhead);
                prefetchNode(face + kAhead, true, false, true);
                ::Tile& tile = tileAt(X, Z);
                if (stateAt(X, Z) == CellState::SectionLine) tile.SlotEnumClimate = EnumClimate::Ocean;
                SetAltitude(X, Z);
                altitudes[static_cast<size_t>(X) * n + Z] = tile.intAltitude;
                setTileHeightBatched(tile.node(), heightOf(tile.intAltitude));
            }
        }
        raiseTilesBatched(altitudes);
        return;
    }

    std::vector<std::vector<pf::Ref<::Tile>>> groups(kAltitudeGroups);
    for (int X = 0; X < n; ++X) {
        for (int Z = 0; Z < n; ++Z) {
            ::Tile& tile = tileAt(X, Z);
            if (stateAt(X, Z) == CellState::SectionLine) tile.SlotEnumClimate = EnumClimate::Ocean;
            SetAltitude(X, Z);
            // A rare long climb goes past the nine groups; more groups keep the
            // lower-first order, so a shared edge still ends at the higher tile.
            const size_t group = static_cast<size_t>(tile.intAltitude);
            if (group >= groups.size()) groups.resize(group + 1);
            groups[group].push_back(tile);
        }
    }
    MeshAltitude(groups);
}

void CreateMap::raiseTilesBatched(const std::vector<int>& altitudes) {
    const int n = intWorldSize;
    // A grid no step has written yet is made here, in index order; otherwise
    // only heights and colours change. Each vertex takes the highest of its tiles.
    const bool make = pendingGridUnwritten_;
    if (make) {
        const size_t count = static_cast<size_t>(3 * n * n + 2 * n);
        pendingVertices_.clear();
        pendingColors_.clear();
        pendingVertices_.reserve(count);
        pendingColors_.reserve(count);
        pendingGridUnwritten_ = false;
    }
    size_t v = 0;
    forEachGridVertex(n, [&](float x, float z, int a, int b) {
        const int altitude = std::max(a >= 0 ? altitudes[static_cast<size_t>(a)] : INT_MIN,
                                      b >= 0 ? altitudes[static_cast<size_t>(b)] : INT_MIN);
        const float y = heightOf(altitude);
        if (make) {
            pendingVertices_.push_back({x, y, z});
            pendingColors_.push_back(colorForAltitude(altitude));
        } else {
            pendingVertices_[v].y = y;
            pendingColors_[v] = colorForAltitude(altitude);
        }
        ++v;
    });
    if (n > 0) batchColliderDue_ = true;
}

void CreateMap::SetAltitude(int INDEXX, int INDEXZ) {
    const int n = intWorldSize;
    const int X = INDEXX;
    const int Z = INDEXZ;
    ::Tile& tile = tileAt(X, Z);
    if (tile.SlotEnumClimate == EnumClimate::Ocean) {
        pf::Node& node = tile.node();
        // Built in one string: a world has tens of thousands of ocean tiles.
        std::string name;
        name.reserve(node.name().size() + 16);
        name += node.name();
        name += '/';
        appendInt(name, tile.intAltitude);
        name += kSea;
        node.SetName(std::move(name));
        return;
    }
    if (X == 0 || Z == n - 1 || Z == 0 || X == n - 1) return;

    const int around[4] = {tileAt(X - 1, Z).intAltitude, tileAt(X + 1, Z).intAltitude,
                           tileAt(X, Z - 1).intAltitude, tileAt(X, Z + 1).intAltitude};
    const int a = around[pf::Random::Range(0, 4)];
    int b = pf::Random::Range(a - 1, a + 2);
    if (tile.SlotEnumClimate == EnumClimate::Desert && b > 2) b = 2;
    tile.intAltitude = b >= 2 ? b : 1;
}

void CreateMap::CreatClimate() {
    if (generating_ && genContinents_.size() == ListListTileContinent.size()) {
        // The lists as CreateContinentBase made them, as pointers; a terrain
        // object placed here touches the tile's node all over. Continents are
        // a few dozen tiles, so the look ahead runs on into the next list.
        std::vector<::Tile*> order;
        for (int k = 1; k < int大陸数; ++k)
            order.insert(order.end(), genContinents_[static_cast<size_t>(k)].begin(),
                         genContinents_[static_cast<size_t>(k)].end());
        size_t next = 0;
        for (int k = 1; k < int大陸数; ++k) {
            const std::vector<::Tile*>& tiles = genContinents_[static_cast<size_t>(k)];
            const EnumClimate climate = tiles.front()->SlotEnumClimate;
            for (::Tile* tile : tiles) {
                if (next + kAhead < order.size())
                    prefetchNode(static_cast<size_t>(order[next + kAhead]->intFace), true, true, true);
                if (next + 2 * kAhead < order.size()) {
                    __builtin_prefetch(&order[next + 2 * kAhead]->NoContinent);
                    __builtin_prefetch(&order[next + 2 * kAhead]->intFace);
                    __builtin_prefetch(&order[next + 2 * kAhead]->Manager);
                }
                ++next;
                tile->SlotEnumClimate = climate;
                tile->CheckClimate();
            }
        }
        return;
    }
    for (int k = 1; k < int大陸数; ++k) {
        const std::vector<pf::Ref<::Tile>>& tiles = ListListTileContinent[k];
        const EnumClimate climate = tiles.front()->SlotEnumClimate;
        for (const pf::Ref<::Tile>& tile : tiles) {
            tile->SlotEnumClimate = climate;
            tile->CheckClimate();
        }
    }
}

void CreateMap::SetPlayerStart位置() {
    const pf::SettingsStore& store = pf::Prefs();
    int k = store.HasKey("NoContinent") ? store.GetInt("NoContinent") : 1;
    // A stored number that names no land continent of this world (a damaged
    // store; 0 is the sea, where the avatar would stand on no tile) starts on
    // the continent of origin, which is always there.
    if (k < 1 || k >= static_cast<int>(ListListTileContinent.size()) || ListListTileContinent[k].empty())
        k = 1;
    const std::vector<pf::Ref<::Tile>>& tiles = ListListTileContinent[k];
    const ::Tile& tile = *tiles[pf::Random::Range(0, static_cast<int>(tiles.size()))];
    const glm::vec3 p = tile.node().position();
    TransformUnitPlayer->SetPosition({p.x, heightOf(tile.intAltitude), p.z});
}

// ---------------------------------------------------------------------------
// 4. Placement

namespace {

enum class Kind { Terrain, Animal, Weather, People };

struct KindRow {
    std::string_view name;
    pf::Ref<pf::Node> CreateMap::*templateField;
    glm::vec4 CreateMap::*color; // null: the ground keeps its colour
    Kind kind;
    EnumTerrain terrain;
};

// In the order the names are compared; the first exact match wins.
const KindRow kKinds[] = {
    {"Stone", &CreateMap::TransformTerrainStone, &CreateMap::ColorLand, Kind::Terrain, EnumTerrain::Stone},
    {"Grass", &CreateMap::TransformTerrainGrass, &CreateMap::ColorForest, Kind::Terrain, EnumTerrain::Grass},
    {"Tree", &CreateMap::TransformTerrainTree, &CreateMap::ColorForest, Kind::Terrain, EnumTerrain::Tree},
    {"TreeDead", &CreateMap::TransformTerrainTreeDead, &CreateMap::ColorLand, Kind::Terrain,
     EnumTerrain::TreeDead},
    {"Oasis", &CreateMap::TransformTerrainOasis, &CreateMap::ColorDesert, Kind::Terrain, EnumTerrain::Oasis},
    {"ClayLayer", &CreateMap::TransformTerrainClayLayer, &CreateMap::ColorSoil, Kind::Terrain,
     EnumTerrain::ClayLayer},
    {"Wheat", &CreateMap::TransformTerrainWheat, &CreateMap::ColorSoil, Kind::Terrain, EnumTerrain::Wheat},
    {"Forest", &CreateMap::TransformTerrainForest, &CreateMap::ColorForestSnow, Kind::Terrain,
     EnumTerrain::Forest},
    {"Log", &CreateMap::TransformTerrainLog, &CreateMap::ColorForestSnow, Kind::Terrain, EnumTerrain::Log},
    {"Desert", &CreateMap::TransformTerrainDesert, &CreateMap::ColorDesert, Kind::Terrain,
     EnumTerrain::Desert},
    {"Cold", &CreateMap::TransformTerrainCold, &CreateMap::ColorCold, Kind::Terrain, EnumTerrain::Cold},
    {"Village", &CreateMap::TransformVillage, &CreateMap::ColorVillage, Kind::Terrain, EnumTerrain::Village},
    {"Animal", &CreateMap::TransformAnimal, nullptr, Kind::Animal, EnumTerrain::Nothing},
    {"Weather", &CreateMap::TransformWeatherCloud, nullptr, Kind::Weather, EnumTerrain::Nothing},
    {"People", &CreateMap::TransformPeople, nullptr, Kind::People, EnumTerrain::Nothing},
};

const KindRow* findKind(std::string_view name) {
    for (const KindRow& row : kKinds)
        if (row.name == name) return &row;
    return nullptr;
}

constexpr float kUnitSideOffset = 1.5f;
constexpr float kGrowDelay = 2.0f;
constexpr float kGrowSeconds = 0.5f;
constexpr float kEffectDelay = 2.0f;

} // namespace

ColliderCheck* CreateMap::PutObject(::Tile& TILE, std::string_view STRINGENUM) {
    const KindRow* row = findKind(STRINGENUM);
    if (!row) return nullptr;

    if (row->color) AroundChangeColorVertices(TILE, this->*(row->color));

    pf::Node& tileNode = TILE.node();
    // Everything but a person is made straight under its tile: tiles are never
    // turned or scaled, so the template's own rotation and scale hold there.
    const bool onTile = row->kind != Kind::People;
    pf::Node& root =
        pf::Engine::Current().Instantiate(*(this->*(row->templateField)), onTile ? &tileNode : nullptr);
    root.SetName(std::string(STRINGENUM));
    ColliderCheck& C = *root.Find("ColliderCheck")->Get<ColliderCheck>();

    if (onTile) {
        C.ThisTile = TILE;
    } else {
        root.SetParent(TransformWorld.get());
        ListListPeopleContinent[TILE.NoContinent].push_back(C.ThisUnitPeople);
    }

    if (row->kind != Kind::People) TILE.ContentsChanged();
    switch (row->kind) {
    case Kind::Animal:
        TILE.SlotObjectAnimal = C;
        C.ThisEnumUnit = EnumUnit::Animal;
        C.ThisUnitAnimal->floatTimeCheck = pf::Random::Range(3.0f, 5.0f);
        root.SetPosition(tileNode.position());
        break;
    case Kind::Weather:
        TILE.SlotObjectWeather = C;
        C.ThisUnitWeather->floatTimeCheck = pf::Random::Range(3.0f, 5.0f);
        root.SetPosition(tileNode.position() + glm::vec3(kUnitSideOffset, 0.0f, 0.0f));
        break;
    case Kind::Terrain:
        TILE.SlotObjectTerrain = C;
        C.ThisEnumTerrain = row->terrain;
        if (row->terrain == EnumTerrain::Village)
            Manager->Data->ArrayVillage[TILE.NoContinent] = C.ThisControlVillage;
        root.SetLocalPosition(glm::vec3(0.0f));
        break;
    case Kind::People:
        root.SetPosition(tileNode.position() + glm::vec3(-kUnitSideOffset, 0.0f, 0.0f));
        break;
    }

    if (!Manager->boolStartGame) return &C;

    if (row->kind != Kind::People) {
        pf::Node& object = *C.ThisTransform;
        object.SetLocalScale(glm::vec3(0.0f));
        pf::Tweens::Scale(object, glm::vec3(1.0f), kGrowSeconds).SetDelay(kGrowDelay);
    }
    ::Effect& effect = *Manager->Effect;
    effect.SetEffect(root.position(), effect.TransformEffectSetTrrain, kEffectDelay);
    return &C;
}

void CreateMap::PutDemo() {
    const ::Data& data = *Manager->Data;
    for (int k = 1; k < int大陸数; ++k) {
        const std::vector<pf::Ref<::Tile>> L = ListListTileContinent[k];
        const int size = static_cast<int>(L.size());

        ::Tile& villageTile = *L[pf::Random::Range(0, size)];
        ControlVillage& village = *PutObject(villageTile, "Village")->ThisControlVillage;
        village.float成長値 = 2.0f;
        switch (villageTile.SlotEnumClimate) {
        case EnumClimate::Prairie:
            village.SetType(EnumVillage::Bonfire);
            break;
        case EnumClimate::Cold:
            village.SetType(EnumVillage::LogHouse);
            break;
        case EnumClimate::Desert:
            village.SetType(EnumVillage::ClayHouse);
            break;
        default:
            break;
        }

        for (int p = 0; p < 3; ++p) {
            ::Tile& tile = *L[pf::Random::Range(0, size)];
            UnitPeople& people = *PutObject(tile, "People")->ThisUnitPeople;
            const int role = pf::Random::Range(1, pf::EnumCount<EnumRole>() - 1);
            people.SlotTileEnter = tile;
            people.ThisEnumRole = static_cast<EnumRole>(role);
        }

        for (const pf::Ref<::Tile>& ref : L) {
            ::Tile& tile = *ref;
            if (!tile.SlotObjectWeather && pf::Random::Range(0, 4) == 0) {
                ColliderCheck& weather = *PutObject(tile, "Weather");
                EnumWeather kind = EnumWeather::ThunderStorm;
                if (pf::Random::Range(0, 3) == 0)
                    kind = EnumWeather::Wind;
                else if (pf::Random::Range(0, 3) == 0)
                    kind = EnumWeather::Rain;
                weather.ThisUnitWeather->SetType(kind);
            }

            if (!tile.SlotObjectTerrain && pf::Random::Range(0, 2) == 0) {
                std::vector<EnumTerrain> fitting;
                for (size_t i = 0; i < data.ArrayTerrainEnum.size(); ++i) {
                    if (data.ArrayTerrainClimate条件[i] == tile.SlotEnumClimate &&
                        data.ArrayTerrainAltitude下限[i] <= tile.intAltitude &&
                        tile.intAltitude <= data.ArrayTerrainAltitude上限[i])
                        fitting.push_back(data.ArrayTerrainEnum[i]);
                }
                if (!fitting.empty()) {
                    const EnumTerrain kind = fitting[pf::Random::Range(0, static_cast<int>(fitting.size()))];
                    PutObject(tile, pf::EnumName(kind));
                }
            }

            if (!tile.SlotObjectAnimal && tile.SlotObjectTerrain && pf::Random::Range(0, 3) == 0 &&
                tile.CheckPutAnimal()) {
                ColliderCheck& animal = *PutObject(tile, "Animal");
                const EnumTerrain terrain = tile.SlotObjectTerrain->ThisEnumTerrain;
                EnumAnimal kind = EnumAnimal::Nothing;
                for (size_t i = 0; i < data.ArrayAnimalTerrain出現.size(); ++i) {
                    if (data.ArrayAnimalTerrain出現[i] == terrain) {
                        kind = static_cast<EnumAnimal>(i);
                        break;
                    }
                }
                animal.ThisUnitAnimal->SetType(kind);
            }
        }
    }
}
