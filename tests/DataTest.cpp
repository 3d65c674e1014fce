/*
 * Checks how Data turns five CSV tables (terrain, animal, unit, item, role) into arrays indexed by
 * enum value. The fixture points the resource root at a fresh temporary folder and collects the
 * error lines that are logged; a test writes valid tables there, changes the rows it is about, and
 * loads them through the SetArray methods or reads the raw table with InputCsv. A load that
 * succeeds puts each row at its member's index, wherever the row stands in the file. A load that
 * fails returns false, logs one error with the place and the text, and leaves the arrays alone.
 */
#include "core/Data.h"

#include "platform/core/Log.h"
#include "platform/services/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts the line end after the last line as well, so a table made here ends with one; the test for
// too few lines takes it off again.
std::string join(const std::vector<std::string>& lines, const std::string& eol = "\n") {
    std::string text;
    for (const std::string& line : lines)
        text += line + eol;
    return text;
}

// One valid row per member, each named after its member, so that a test can
// change the rows it is about: line 0 is the header, member k is line k + 1.
template <class E> std::vector<std::string> rowsOf(const std::string& header, const std::string& rest) {
    // The rest must begin with a comma, because the member's name is put straight in front of it
    // as the first field.
    std::vector<std::string> lines{header};
    for (int i = 0; i < pf::EnumCount<E>(); ++i)
        lines.push_back(std::string(pf::EnumName(static_cast<E>(i))) + rest);
    return lines;
}

// The filler values are valid for their columns, so a test that changes one row can only fail on
// that row. Unchanged rows read as Ocean, with altitudes 9 and 1 and no animals.
std::vector<std::string> terrainLines() {
    return rowsOf<EnumTerrain>("Enum,Name,Hi,Lo,Climate,Inhabit,Get,GetIf,From,FromAnimal,Weather,Reset",
                               ",名前,9,1,Ocean,0,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing");
}
std::vector<std::string> animalLines() {
    return rowsOf<EnumAnimal>("Enum,Name,Lo,Hi,Appear,Make", ",動物,1,9,Grass,Grass");
}
std::vector<std::string> unitLines() {
    return rowsOf<EnumUnit>("Enum,Name,Get,GetIf", ",単位,Nothing,Nothing");
}
std::vector<std::string> itemLines() {
    return rowsOf<EnumItem>("Enum,Name,Material,Village", ",物,Nothing,Nothing");
}
std::vector<std::string> roleLines() {
    return rowsOf<EnumRole>("Enum,Name,Dis", ",役,説明");
}

// Resource root and log sink are global, so the fixture swaps both for the length of one test and
// puts them back afterwards.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the first assertion, because googletest runs TearDown even when SetUp stops
        // on a fatal failure, and TearDown restores this value.
        oldRoot_ = pf::Resources::Root();
        std::string pattern = (fs::temp_directory_path() / "firstfolk-data-XXXXXX").string();
        // mkdtemp replaces the six X characters in place with a unique ending, so it needs the
        // string's own writable buffer, and the pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "Csv");
        pf::Resources::SetRoot(dir_);
        // Keeps error lines only, as copies, because the view is only good for the length of the
        // call. The sink captures this fixture, so it must not outlive it.
        pf::Log::SetSink([this](pf::Log::Level level, std::string_view line) {
            if (level == pf::Log::Level::Error) errors_.emplace_back(line);
        });
    }

    void TearDown() override {
        // Taken out first, so that nothing logged from here on reaches the fixture's list.
        pf::Log::SetSink(nullptr);
        pf::Resources::SetRoot(oldRoot_);
        std::error_code ec;
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        fs::remove_all(dir_, ec);
    }

    void write(const std::string& name, const std::string& text) {
        // Binary mode writes the line ends byte for byte, which the CR and CR LF tests depend on;
        // trunc replaces the table of an earlier call. The stream closes on return, so the file is
        // complete before a load reads it.
        std::ofstream out(dir_ / "Csv" / (name + ".csv"), std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Writes all five tables in their valid form. Tests call it first and then overwrite the table
    // they are about, since a call afterwards would undo their change.
    void writeAll(const std::string& eol = "\n") {
        write("N_Terrain - jp", join(terrainLines(), eol));
        write("N_Animal - jp", join(animalLines(), eol));
        write("N_Unit - jp", join(unitLines(), eol));
        write("N_Item - jp", join(itemLines(), eol));
        write("N_Role - jp", join(roleLines(), eol));
    }

    static bool loadAll(Data& data) {
        // Stops at the first table that fails, so the later ones are not loaded then.
        return data.SetArrayTerrain() && data.SetArrayUnit() && data.SetArrayItem() &&
               data.SetArrayAnimal() && data.SetArrayRole();
    }

    fs::path dir_;
    fs::path oldRoot_;
    std::vector<std::string> errors_;
};

TEST_F(DataTest, InputCsvGivesColumnsByRows) {
    writeAll();
    Data data;
    const CsvTable table = data.InputCsv("N_Terrain - jp");
    // The outer index is the column and the inner one the row, with the header as row 0. Twelve
    // columns of 14 entries are the header and 13 terrain rows, so member k is at [0][k + 1], and
    // Village, member 12, at [0][13].
    ASSERT_EQ(table.size(), 12u);
    for (const auto& column : table)
        EXPECT_EQ(column.size(), 14u);
    EXPECT_EQ(table[0][0], "Enum");
    EXPECT_EQ(table[11][0], "Reset");
    EXPECT_EQ(table[0][1], "Nothing");
    EXPECT_EQ(table[0][13], "Village");
    EXPECT_EQ(table[1][7], "名前");
    EXPECT_EQ(table[4][7], "Ocean");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(DataTest, InputCsvOfAnotherNameGivesNoColumns) {
    writeAll();
    // This file exists and is well formed, so the empty result comes from the name. Neither call
    // logs an error.
    write("N_Other - jp", "a,b\nc,d\n");
    Data data;
    EXPECT_TRUE(data.InputCsv("N_Other - jp").empty());
    EXPECT_TRUE(data.InputCsv("N_Missing - jp").empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(DataTest, AllFiveLoadAndEveryMemberGetsItsRow) {
    writeAll();
    Data data;
    ASSERT_TRUE(loadAll(data));
    EXPECT_TRUE(errors_.empty());
    // The sizes are the member counts of the enums; the header row takes no element.
    ASSERT_EQ(data.ArrayTerrainEnum.size(), 13u);
    ASSERT_EQ(data.ArrayAnimalEnum.size(), 6u);
    ASSERT_EQ(data.ArrayUnitEnum.size(), 4u);
    ASSERT_EQ(data.ArrayItemEnum.size(), 9u);
    ASSERT_EQ(data.ArrayRoleEnum.size(), 5u);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(data.ArrayTerrainEnum[i], static_cast<EnumTerrain>(i));
    EXPECT_EQ(data.ArrayTerrainClimate条件[5], EnumClimate::Ocean);
    EXPECT_EQ(data.ArrayAnimalTerrain出現[3], EnumTerrain::Grass);
    EXPECT_EQ(data.ArrayRoleDis[2], "説明");
    // None of the five tables fills this array, so it is still empty after all of them have
    // loaded.
    EXPECT_TRUE(data.ArrayVillageFlag.empty());
}

TEST_F(DataTest, QuotedCommaStaysOneField) {
    std::vector<std::string> lines = terrainLines();
    // The comma inside the quotes must not split the name: it comes out as a full-width comma, the
    // quotes go, and the altitude 9 stays in column 2.
    lines[2] = "Stone,\"石,岩\",9,1,Prairie,0,StoneItem,Nothing,Nothing,Nothing,Wind,Nothing";
    lines[3] = "Grass,草\"\"原,4,1,Prairie,1,Nothing,Nothing,Stone,Nothing,Rain,ThunderStorm";
    writeAll();
    write("N_Terrain - jp", join(lines));
    Data data;
    const CsvTable table = data.InputCsv("N_Terrain - jp");
    ASSERT_EQ(table.size(), 12u);
    EXPECT_EQ(table[1][2], "石，岩");
    EXPECT_EQ(table[2][2], "9");
    ASSERT_TRUE(data.SetArrayTerrain());
    EXPECT_EQ(data.ArrayTerrainName[1], "石，岩");
    EXPECT_EQ(data.ArrayTerrainAltitude上限[1], 9);
    EXPECT_EQ(data.ArrayTerrainPeopleGet[1], EnumItem::StoneItem);
    // Two quotes in a row open and close: nothing of them is left.
    EXPECT_EQ(data.ArrayTerrainName[2], "草原");
    EXPECT_EQ(data.ArrayTerrainWeather初期化[2], EnumWeather::ThunderStorm);
}

// Tables saved with CR LF line ends load as if saved with LF; so do tables
// whose lines end in a lone CR.
TEST_F(DataTest, CrLfAndLoneCrLineEndsLoadLikeLf) {
    writeAll("\n");
    Data lf;
    ASSERT_TRUE(loadAll(lf));
    // The LF tables loaded above are the reference; both other line ends must give equal arrays
    // from the same rows.
    for (const std::string eol : {"\r\n", "\r"}) {
        SCOPED_TRACE(eol == "\r" ? "CR" : "CR LF");
        writeAll(eol);
        Data other;
        ASSERT_TRUE(loadAll(other));
        EXPECT_EQ(other.ArrayTerrainEnum, lf.ArrayTerrainEnum);
        EXPECT_EQ(other.ArrayTerrainName, lf.ArrayTerrainName);
        EXPECT_EQ(other.ArrayTerrainWeather初期化, lf.ArrayTerrainWeather初期化);
        EXPECT_EQ(other.ArrayAnimalTerrain変化, lf.ArrayAnimalTerrain変化);
        EXPECT_EQ(other.ArrayUnitPeopleGet条件, lf.ArrayUnitPeopleGet条件);
        EXPECT_EQ(other.ArrayItemCraft材料, lf.ArrayItemCraft材料);
        EXPECT_EQ(other.ArrayRoleDis, lf.ArrayRoleDis);
        // No CR is left at the end of the last column.
        EXPECT_EQ(other.ArrayRoleDis[1], "説明");
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(DataTest, OasisRowFillsElementSevenWhereverItStands) {
    // Rows in reverse order, with the Oasis row right after the header.
    std::vector<std::string> lines = terrainLines();
    std::vector<std::string> reversed{lines[0]};
    // Stops at 1, so the header is not repeated at the end and the unsigned index does not wrap
    // below zero.
    for (size_t i = lines.size() - 1; i >= 1; --i)
        reversed.push_back(lines[i]);
    for (std::string& line : reversed)
        if (line.rfind("Oasis,", 0) == 0)
            line = "Oasis,オアシス,2,1,Desert,1,Clay,Pot,Desert,Camel,Rain,Wind";
    std::swap(reversed[1], reversed[6]);
    ASSERT_EQ(reversed[1].rfind("Oasis,", 0), 0u);
    writeAll();
    write("N_Terrain - jp", join(reversed));

    Data data;
    ASSERT_TRUE(data.SetArrayTerrain());
    // Every field of the Oasis row differs from the filler row, so a value taken from another row
    // would show up in one of these checks.
    EXPECT_EQ(data.ArrayTerrainEnum[7], EnumTerrain::Oasis);
    EXPECT_EQ(data.ArrayTerrainName[7], "オアシス");
    EXPECT_EQ(data.ArrayTerrainAltitude上限[7], 2);
    EXPECT_EQ(data.ArrayTerrainAltitude下限[7], 1);
    EXPECT_EQ(data.ArrayTerrainClimate条件[7], EnumClimate::Desert);
    EXPECT_TRUE(data.ArrayTerrainAnimalInhabit[7]);
    EXPECT_EQ(data.ArrayTerrainPeopleGet[7], EnumItem::Clay);
    EXPECT_EQ(data.ArrayTerrainPeopleGet条件[7], EnumItem::Pot);
    EXPECT_EQ(data.ArrayTerrainWeatherChange元[7], EnumTerrain::Desert);
    EXPECT_EQ(data.ArrayTerrainWeatherChange元Animal[7], EnumAnimal::Camel);
    EXPECT_EQ(data.ArrayTerrainWeatherChange条件[7], EnumWeather::Rain);
    EXPECT_EQ(data.ArrayTerrainWeather初期化[7], EnumWeather::Wind);
    // Its neighbours keep their own rows.
    EXPECT_EQ(data.ArrayTerrainClimate条件[6], EnumClimate::Ocean);
    EXPECT_EQ(data.ArrayTerrainClimate条件[8], EnumClimate::Ocean);
    EXPECT_EQ(data.ArrayTerrainEnum[12], EnumTerrain::Village);
}

TEST_F(DataTest, AnimalColumnIsAnyNonZeroInt) {
    std::vector<std::string> lines = terrainLines();
    // The sixth column is the one under test: 2, 0, -1 and 1 in members 1 to 4. Only 0 reads as
    // false, so the sign and size of the number do not matter.
    lines[2] = "Stone,石,9,1,Ocean,2,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing";
    lines[3] = "Grass,草,9,1,Ocean,0,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing";
    lines[4] = "Tree,木,9,1,Ocean,-1,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing";
    lines[5] = "TreeDead,枯,9,1,Ocean,1,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing";
    writeAll();
    write("N_Terrain - jp", join(lines));
    Data data;
    ASSERT_TRUE(data.SetArrayTerrain());
    EXPECT_TRUE(data.ArrayTerrainAnimalInhabit[1]);
    EXPECT_FALSE(data.ArrayTerrainAnimalInhabit[2]);
    EXPECT_TRUE(data.ArrayTerrainAnimalInhabit[3]);
    EXPECT_TRUE(data.ArrayTerrainAnimalInhabit[4]);
}

TEST_F(DataTest, FieldsBeyondTheColumnsAndLinesBeyondTheRowsAreIgnored) {
    std::vector<std::string> lines = terrainLines();
    lines[0] += ",Extra1,Extra2";
    // The two extra fields would be an unknown name and a bad int if they were read; the load
    // succeeds because reading stops after the twelfth column.
    lines[4] = "Tree,木,3,1,Prairie,1,Wood,StoneItem,Grass,Nothing,Wind,Nothing,NotAName,12a";
    // The table ends after the header and 13 rows. These two lines have too few fields, and the
    // second also names Stone again, yet neither counts as an error.
    lines.push_back("this line is beyond the table");
    lines.push_back("Stone,x,x");
    writeAll();
    write("N_Terrain - jp", join(lines));
    Data data;
    ASSERT_TRUE(data.SetArrayTerrain());
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(data.ArrayTerrainAltitude上限[3], 3);
    EXPECT_EQ(data.ArrayTerrainPeopleGet条件[3], EnumItem::StoneItem);
    EXPECT_EQ(data.ArrayTerrainWeather初期化[3], EnumWeather::Nothing);
    EXPECT_EQ(data.ArrayTerrainName[1], "名前");
}

TEST_F(DataTest, ColumnOrdersOfTheAnimalAndItemTables) {
    writeAll();
    std::vector<std::string> animals = animalLines();
    animals[3] = "Camel,ラクダ,1,2,Oasis,Desert"; // lowest altitude first, then highest
    write("N_Animal - jp", join(animals));
    std::vector<std::string> terrain = terrainLines();
    terrain[8] =
        "Oasis,オアシス,5,3,Desert,1,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing"; // highest first
    write("N_Terrain - jp", join(terrain));
    std::vector<std::string> items = itemLines();
    items[7] = "Pot,土器,Clay,Nothing"; // craft material, then village kind
    items[4] = "Wood,木材,LogItem,Bonfire";
    write("N_Item - jp", join(items));
    Data data;
    ASSERT_TRUE(loadAll(data));
    // The two tables store their altitude limits in opposite order, so Camel's 1,2 is lower then
    // upper, while 5,3 in the Oasis row is upper then lower. Swapping the columns in either loader
    // would show here.
    EXPECT_EQ(data.ArrayAnimalAltitude下限[2], 1);
    EXPECT_EQ(data.ArrayAnimalAltitude上限[2], 2);
    EXPECT_EQ(data.ArrayAnimalTerrain出現[2], EnumTerrain::Oasis);
    EXPECT_EQ(data.ArrayAnimalTerrain変化[2], EnumTerrain::Desert);
    EXPECT_EQ(data.ArrayTerrainAltitude上限[7], 5);
    EXPECT_EQ(data.ArrayTerrainAltitude下限[7], 3);
    EXPECT_EQ(data.ArrayItemCraft材料[6], EnumItem::Clay);
    EXPECT_EQ(data.ArrayItemVillage補修[6], EnumVillage::Nothing);
    EXPECT_EQ(data.ArrayItemCraft材料[3], EnumItem::LogItem);
    EXPECT_EQ(data.ArrayItemVillage補修[3], EnumVillage::Bonfire);
}

TEST_F(DataTest, NegativeIntsAndTextAsIs) {
    writeAll();
    std::vector<std::string> terrain = terrainLines();
    // The spaces around the name belong to it and are kept; the numbers take a minus sign.
    terrain[2] = "Stone, 石 ,-2,-30,Ocean,0,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing";
    write("N_Terrain - jp", join(terrain));
    std::vector<std::string> roles = roleLines();
    roles[3] = "Gathering,採集者,素材を集めます！ 槍で狩り";
    write("N_Role - jp", join(roles));
    Data data;
    ASSERT_TRUE(loadAll(data));
    EXPECT_EQ(data.ArrayTerrainAltitude上限[1], -2);
    EXPECT_EQ(data.ArrayTerrainAltitude下限[1], -30);
    EXPECT_EQ(data.ArrayTerrainName[1], " 石 ");
    EXPECT_EQ(data.ArrayRoleDis[2], "素材を集めます！ 槍で狩り");
}

// Every way a table can be unreadable: the loader returns false, writes
// exactly one error line naming the resource, the row, the column and the
// offending text, and leaves its arrays as they were.
TEST_F(DataTest, FailuresWriteOneErrorLineNamingWhereAndWhat) {
    enum class Table { Terrain, Animal, Unit, Item, Role };
    // One broken table and where the error must point. Row and column count from 0, with the
    // header as row 0, so member k is in row k + 1. If a field or a row is missing, they give the
    // first position that is not there.
    struct Case {
        const char* label;
        Table table;
        // An empty optional means that the resource file is deleted; a string replaces the content
        // of the table.
        std::function<std::optional<std::string>()> content; // none: no resource
        size_t row;
        size_t column;
        std::string text;
    };
    // Replaces one line of the valid terrain table. The inner lambda copies the line number and
    // the row, because it runs long after this call has returned.
    auto terrainWith = [](size_t line, std::string row) {
        return [line, row] {
            std::vector<std::string> lines = terrainLines();
            lines[line] = row;
            return std::optional<std::string>(join(lines));
        };
    };
    const std::string stone = "Stone,石,9,1,Prairie,0,StoneItem,Nothing,Nothing,Nothing,Wind,Nothing";
    // The expected text depends on the failure: the field itself for a bad value, the whole line
    // when it has too few fields, nothing when the line is missing, and the resource path when
    // there is no file. A line of 11 fields reports column 11, the first one absent. After a
    // quoted comma the whole line appears as it was split, without quotes and with the full-width
    // comma.
    const Case cases[] = {
        {"climate that names no member", Table::Terrain,
         terrainWith(4, "Tree,木,3,1,Prairi,1,Wood,StoneItem,Grass,Nothing,Wind,Nothing"), 4, 4, "Prairi"},
        {"kind in lower case", Table::Terrain,
         terrainWith(2, "stone,石,9,1,Prairie,0,StoneItem,Nothing,Nothing,Nothing,Wind,Nothing"), 2, 0,
         "stone"},
        {"climate where a terrain kind belongs", Table::Terrain,
         terrainWith(3, "Grass,草,9,1,Village,0,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing"), 3, 4,
         "Village"},
        {"item that names no member", Table::Terrain,
         terrainWith(2, "Stone,石,9,1,Prairie,0,Stone,Nothing,Nothing,Nothing,Wind,Nothing"), 2, 6, "Stone"},
        {"reset weather that names no member", Table::Terrain,
         terrainWith(13, "Village,集落,9,1,Nothing,0,Nothing,Nothing,Nothing,Nothing,Nothing,Storm"), 13, 11,
         "Storm"},
        {"int with trailing letters", Table::Terrain,
         terrainWith(2, "Stone,石,12a,1,Prairie,0,StoneItem,Nothing,Nothing,Nothing,Wind,Nothing"), 2, 2,
         "12a"},
        {"empty int", Table::Terrain,
         terrainWith(2, "Stone,石,9,,Prairie,0,StoneItem,Nothing,Nothing,Nothing,Wind,Nothing"), 2, 3, ""},
        {"int after a space", Table::Terrain,
         terrainWith(3, "Grass,草,9,1,Prairie, 3,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing"), 3, 5,
         " 3"},
        {"int with a plus sign", Table::Terrain,
         terrainWith(3, "Grass,草,+3,1,Prairie,0,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing"), 3, 2,
         "+3"},
        {"int with a fraction", Table::Terrain,
         terrainWith(3, "Grass,草,9,1.5,Prairie,0,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing"), 3, 3,
         "1.5"},
        {"int out of range", Table::Terrain,
         terrainWith(3, "Grass,草,99999999999,1,Prairie,0,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing"),
         3, 2, "99999999999"},
        {"line with 11 fields", Table::Terrain,
         terrainWith(5, "TreeDead,枯れ木,3,1,Prairie,0,Nothing,Nothing,Tree,Nothing,ThunderStorm"), 5, 11,
         "TreeDead,枯れ木,3,1,Prairie,0,Nothing,Nothing,Tree,Nothing,ThunderStorm"},
        {"header with 3 fields", Table::Terrain, terrainWith(0, "Enum,Name,Hi"), 0, 3, "Enum,Name,Hi"},
        {"empty line between LF and a lone CR", Table::Terrain,
         [] {
             // Each LF ends a line and the CR behind it ends an empty one, so row 1 is empty. An
             // empty line still counts as one empty field, which makes column 1 the first missing
             // one; a line that is not there at all reports column 0.
             std::vector<std::string> lines = terrainLines();
             return std::optional<std::string>(join(lines, "\n\r"));
         },
         1, 1, ""},
        {"quoted comma leaves too few fields", Table::Terrain,
         terrainWith(2, "Stone,\"石,9\",1,Prairie,0,StoneItem,Nothing,Nothing,Nothing,Wind,Nothing"), 2, 11,
         "Stone,石，9,1,Prairie,0,StoneItem,Nothing,Nothing,Nothing,Wind,Nothing"},
        {"fewer than 14 lines", Table::Terrain,
         [] {
             std::vector<std::string> lines = terrainLines();
             lines.pop_back();
             std::string text = join(lines);
             text.pop_back(); // 13 lines, the last one without a line end
             return std::optional<std::string>(text);
         },
         13, 0, ""},
        {"missing terrain resource", Table::Terrain, [] { return std::optional<std::string>(); }, 0, 0,
         "Csv/N_Terrain - jp"},
        {"animal terrain that names no member", Table::Animal,
         [] {
             std::vector<std::string> lines = animalLines();
             lines[3] = "Camel,ラクダ,1,2,Sand,Oasis";
             return std::optional<std::string>(join(lines));
         },
         3, 4, "Sand"},
        {"animal altitude that is not an int", Table::Animal,
         [] {
             std::vector<std::string> lines = animalLines();
             lines[6] = "Mammoth,マンモス,1,nine,Cold,Cold";
             return std::optional<std::string>(join(lines));
         },
         6, 3, "nine"},
        {"missing animal resource", Table::Animal, [] { return std::optional<std::string>(); }, 0, 0,
         "Csv/N_Animal - jp"},
        {"unit item that names no member", Table::Unit,
         [] {
             std::vector<std::string> lines = unitLines();
             lines[2] = "Animal,動物,Meat,Spears";
             return std::optional<std::string>(join(lines));
         },
         2, 3, "Spears"},
        {"unit line with 3 fields", Table::Unit,
         [] {
             std::vector<std::string> lines = unitLines();
             lines[4] = "People,人,Nothing";
             return std::optional<std::string>(join(lines));
         },
         4, 3, "People,人,Nothing"},
        {"item village kind that names no member", Table::Item,
         [] {
             std::vector<std::string> lines = itemLines();
             lines[4] = "Wood,木材,LogItem,Hut";
             return std::optional<std::string>(join(lines));
         },
         4, 3, "Hut"},
        {"item with fewer than 10 lines", Table::Item,
         [] {
             // Only the header and one row, so row 2 is the first one missing, although the table
             // lacks more.
             return std::optional<std::string>("Enum,Name,Material,Village\nNothing,なし,Nothing,Nothing");
         },
         2, 0, ""},
        {"role kind that names no member", Table::Role,
         [] {
             std::vector<std::string> lines = roleLines();
             lines[1] = "Chief,長,まとめる";
             return std::optional<std::string>(join(lines));
         },
         1, 0, "Chief"},
        {"missing role resource", Table::Role, [] { return std::optional<std::string>(); }, 0, 0,
         "Csv/N_Role - jp"},
        // A member named twice leaves another member without a row, which
        // would load with zero values for every field.
        {"terrain row repeated in place of the grass row", Table::Terrain,
         terrainWith(3, "Stone,岩,7,2,Cold,0,Clay,Pot,Grass,Bear,Rain,ThunderStorm"), 3, 0, "Stone"},
        {"animal row repeated in place of the mammoth row", Table::Animal,
         [] {
             // Bison already has its own row further up. The repeated row is valid in itself, and
             // the error names the second of the two, in column 0 where the name stands.
             std::vector<std::string> lines = animalLines();
             lines[6] = "Bison,もう一頭,2,3,Tree,Tree";
             return std::optional<std::string>(join(lines));
         },
         6, 0, "Bison"},
        {"unit row repeated in place of the people row", Table::Unit,
         [] {
             std::vector<std::string> lines = unitLines();
             lines[4] = "Animal,動物,Meat,Spear";
             return std::optional<std::string>(join(lines));
         },
         4, 0, "Animal"},
        {"item row repeated in place of the log row", Table::Item,
         [] {
             std::vector<std::string> lines = itemLines();
             lines[9] = "Spear,槍,Wood,Nothing";
             return std::optional<std::string>(join(lines));
         },
         9, 0, "Spear"},
        {"role row repeated in place of the migrant row", Table::Role,
         [] {
             std::vector<std::string> lines = roleLines();
             lines[5] = "Craft,職人,作る";
             return std::optional<std::string>(join(lines));
         },
         5, 0, "Craft"},
    };
    // In the order of the Table enum, whose value is used as the index below; the two must change
    // together.
    const char* resources[] = {"N_Terrain - jp", "N_Animal - jp", "N_Unit - jp", "N_Item - jp",
                               "N_Role - jp"};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Restores all five files, so damage from the case before, a deleted file included, does
        // not reach this one.
        writeAll();
        const std::string resource = resources[static_cast<int>(c.table)];
        const std::optional<std::string> content = c.content();
        if (content) {
            write(resource, *content);
        } else {
            fs::remove(dir_ / "Csv" / (resource + ".csv"));
        }
        // The list is kept by the fixture across the loop, and the count below is for this case
        // alone.
        errors_.clear();

        // A fresh object has empty arrays, so arrays that are still empty after the call show that
        // the failed load stored nothing. Two arrays stand for the rest of each table, one of them
        // the array of members.
        Data data;
        bool ok = true;
        bool untouched = false;
        switch (c.table) {
        case Table::Terrain:
            ok = data.SetArrayTerrain();
            untouched = data.ArrayTerrainEnum.empty() && data.ArrayTerrainWeather初期化.empty();
            break;
        case Table::Animal:
            ok = data.SetArrayAnimal();
            untouched = data.ArrayAnimalEnum.empty() && data.ArrayAnimalTerrain変化.empty();
            break;
        case Table::Unit:
            ok = data.SetArrayUnit();
            untouched = data.ArrayUnitEnum.empty() && data.ArrayUnitPeopleGet条件.empty();
            break;
        case Table::Item:
            ok = data.SetArrayItem();
            untouched = data.ArrayItemEnum.empty() && data.ArrayItemCraft材料.empty();
            break;
        case Table::Role:
            ok = data.SetArrayRole();
            untouched = data.ArrayRoleEnum.empty() && data.ArrayRoleDis.empty();
            break;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(untouched);
        // Fatal, because the next line reads the first element, which does not exist if nothing
        // was logged.
        ASSERT_EQ(errors_.size(), 1u);
        const std::string& line = errors_[0];
        EXPECT_NE(line.find("\"" + resource + "\""), std::string::npos) << line;
        // The comma after the number matters: without it, a search for row 1 would also match row
        // 13. The quotes around the text do the same job and let an empty text be told apart.
        EXPECT_NE(line.find("row " + std::to_string(c.row) + ","), std::string::npos) << line;
        EXPECT_NE(line.find("column " + std::to_string(c.column) + ","), std::string::npos) << line;
        EXPECT_NE(line.find("text \"" + c.text + "\""), std::string::npos) << line;
    }
}

TEST_F(DataTest, AFailedLoadKeepsTheArraysOfAnEarlierLoad) {
    writeAll();
    Data data;
    ASSERT_TRUE(data.SetArrayTerrain());
    std::vector<std::string> lines = terrainLines();
    // The bad climate is in the last row, so the loader has read twelve good rows before it fails
    // and must still not have stored any part of them.
    lines[13] = "Village,集落,9,1,Nowhere,0,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing";
    write("N_Terrain - jp", join(lines));
    EXPECT_FALSE(data.SetArrayTerrain());
    ASSERT_EQ(data.ArrayTerrainEnum.size(), 13u);
    // Village still has the climate of the first load, and the arrays keep their full length
    // instead of being emptied or cut short.
    EXPECT_EQ(data.ArrayTerrainEnum[12], EnumTerrain::Village);
    EXPECT_EQ(data.ArrayTerrainClimate条件[12], EnumClimate::Ocean);
    // Counts both loads: the first one logged nothing and the second exactly one line.
    EXPECT_EQ(errors_.size(), 1u);
}

} // namespace
