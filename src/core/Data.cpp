/*
 * Loads the five CSV tables into Data's arrays, which are indexed by enum value. Each SetArray
 * method gets a table of text cells from InputCsv, reads them through a Cells object into local
 * vectors and moves these into the members only after the last row is good. A failed load
 * therefore returns false, logs one error line and leaves the earlier arrays as they were. The
 * five loaders share no state and can run in any order.
 */
#include "core/Data.h"

#include "platform/core/Log.h"
#include "platform/services/Resources.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

// The five resources: columns C and rows R (the enumeration's member count
// plus a header row).
struct TableShape {
    std::string_view name;
    int columns;
    int rows;
};

// These names serve both as the key into kShapes and as the resource's name after "Csv/", so they
// must match the resources exactly.
constexpr std::string_view kTerrain = "N_Terrain - jp";
constexpr std::string_view kAnimal = "N_Animal - jp";
constexpr std::string_view kUnit = "N_Unit - jp";
constexpr std::string_view kItem = "N_Item - jp";
constexpr std::string_view kRole = "N_Role - jp";

// The row counts follow the enums, so a new member needs a new line in its table or the load
// fails. The column counts must cover the highest column a loader reads, since Cells does not
// check the range: terrain reads 0 to 11 and has 12.
constexpr TableShape kShapes[] = {
    {kTerrain, 12, pf::EnumCount<EnumTerrain>() + 1}, {kAnimal, 6, pf::EnumCount<EnumAnimal>() + 1},
    {kUnit, 4, pf::EnumCount<EnumUnit>() + 1},        {kItem, 4, pf::EnumCount<EnumItem>() + 1},
    {kRole, 3, pf::EnumCount<EnumRole>() + 1},
};

std::optional<TableShape> shapeOf(std::string_view name) {
    for (const TableShape& shape : kShapes)
        if (shape.name == name) return shape;
    return std::nullopt;
}

// The one error line of a failed load.
void reportError(std::string_view resource, std::size_t row, std::size_t column, std::string_view text,
                 std::string_view problem) {
    // Rows and columns count from 0 and row 0 is the header, so "row 3" is the fourth line of the
    // text.
    std::string line = "Data: resource \"";
    line += resource;
    line += "\", row ";
    line += std::to_string(row);
    line += ", column ";
    line += std::to_string(column);
    line += ", text \"";
    line += text;
    line += "\": ";
    line += problem;
    pf::Log::Error(line);
}

// Quote pass: quote characters are dropped; a comma after an odd number of
// them becomes the fullwidth comma U+FF0C. There is no escaping.
std::string quotePass(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The state runs on across line ends, so an unpaired quote also turns commas on later lines
    // into fullwidth ones, and those lines come up short of fields.
    bool insideQuotes = false;
    for (const char ch : text) {
        if (ch == '"') {
            insideQuotes = !insideQuotes;
        } else if (ch == ',' && insideQuotes) {
            // This is what keeps a quoted comma from splitting a field later: a,"b,c",d becomes
            // a,b，c,d and yields three fields, not four.
            out += "\xEF\xBC\x8C"; // "，"
        } else {
            out += ch;
        }
    }
    return out;
}

// Lines end at every LF and at every CR; a CR LF pair ends one line (a table
// saved with CR LF line ends reads like one saved with LF). Empty pieces are
// lines, the piece after the last break included.
std::vector<std::string_view> splitLines(std::string_view text) {
    // The pieces are views into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '\r' && ch != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text that ends with a line break thus yields one more, empty line. InputCsv accepts it,
    // because it asks only for enough lines.
    lines.push_back(text.substr(start));
    return lines;
}

// Every comma separates two fields; empty fields are kept.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Runs one step past the last character so that the final field is stored too. "a,,b" gives
    // three fields with an empty one in the middle, and an empty line gives one empty field.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// A decimal int over the whole text: an optional '-' and digits, nothing else.
std::optional<int> parseDecimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // A number too large for int sets ec, while "12a" parses but stops before last; both are
    // refused. So are a leading '+' or space, which from_chars does not skip.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

template <class E> std::size_t indexOf(E value) {
    return static_cast<std::size_t>(value);
}

// Reads typed cells of one table; the first bad cell is reported and ends the reading.
class Cells {
public:
    // Keeps a reference and a view, so the table and the name must outlive this object.
    Cells(const CsvTable& table, std::string_view resource) : table_(table), resource_(resource) {}

    // The table is stored by column, so the length of the first column is the number of rows. It
    // includes the header, which is why the loaders start at row 1.
    std::size_t rows() const { return table_.empty() ? 0 : table_[0].size(); }

    const std::string& Text(std::size_t column, std::size_t row) const { return table_[column][row]; }

    template <class E> bool Enum(std::size_t column, std::size_t row, E& out) const {
        const std::string& text = Text(column, row);
        const std::optional<E> value = pf::EnumParse<E>(text);
        if (!value) {
            // The error names the enum type, and out keeps its old value, as it does in Int.
            reportError(resource_, row, column, text, "names no member of " + std::string(EnumTypeName<E>()));
            return false;
        }
        out = *value;
        return true;
    }

    // Column 0: the member the row describes. Every member has exactly one
    // row, so a member named twice leaves another without its row.
    template <class E> bool Kind(std::size_t row, E& out) {
        if (!Enum(0, row, out)) return false;
        const std::size_t i = static_cast<std::size_t>(out);
        // Sized at the first call from E, so one Cells object serves one table and one kind of
        // member.
        if (seen_.empty()) seen_.assign(static_cast<std::size_t>(pf::EnumCount<E>()), 0);
        if (seen_[i] != 0) {
            reportError(resource_, row, 0, Text(0, row),
                        "repeats row " + std::to_string(seen_[i]) + ", so another member has no row");
            return false;
        }
        // InputCsv gives exactly one row for each member, besides the header. When no row repeats
        // a member, each member has therefore been seen: with 3 members, rows 1 to 3 must name
        // three different ones. The loaders rely on this, as it means no entry of their vectors is
        // left at its default.
        seen_[i] = row;
        return true;
    }

    bool Int(std::size_t column, std::size_t row, int& out) const {
        const std::string& text = Text(column, row);
        const std::optional<int> value = parseDecimal(text);
        if (!value) {
            reportError(resource_, row, column, text, "is not a decimal int");
            return false;
        }
        out = *value;
        return true;
    }

private:
    const CsvTable& table_;
    std::string_view resource_;
    std::vector<std::size_t> seen_; // the row of each member so far, 0 for none
};

} // namespace

// Returns the cells as table[column][row], header included, or an empty table on failure. A read
// problem or a table that is too small is logged here, so callers need not report it again; a name
// without an entry in kShapes gives an empty table with no error line.
CsvTable Data::InputCsv(std::string STRINGファイル名) {
    const std::string path = "Csv/" + STRINGファイル名;
    const std::optional<TableShape> shape = shapeOf(STRINGファイル名);
    const std::optional<std::string> text = pf::Resources::LoadText(path);
    if (!shape) return {};
    if (!text) {
        reportError(STRINGファイル名, 0, 0, path, "the resource cannot be read");
        return {};
    }

    // Quotes must be resolved before the text is split, or their commas would already have cut the
    // fields. The result needs a name of its own because lines and fields are views into it.
    const std::string quoted = quotePass(*text);
    const std::vector<std::string_view> lines = splitLines(quoted);
    const std::size_t rows = static_cast<std::size_t>(shape->rows);
    const std::size_t columns = static_cast<std::size_t>(shape->columns);
    // The header counts as a line: an enum of 4 members needs 5. Lines beyond that number are
    // ignored, so trailing blank lines do no harm.
    if (lines.size() < rows) {
        reportError(STRINGファイル名, lines.size(), 0, "",
                    "the resource has " + std::to_string(lines.size()) + " lines, the table needs " +
                        std::to_string(rows));
        return {};
    }

    // Rows and columns change places here: the text comes line by line, the table is held column
    // by column.
    CsvTable table(columns, std::vector<std::string>(rows));
    for (std::size_t r = 0; r < rows; ++r) {
        const std::vector<std::string_view> fields = splitFields(lines[r]);
        // Extra fields on the right are ignored. When fields are missing, their number is also the
        // index of the first missing column, and that is what the error reports.
        if (fields.size() < columns) {
            reportError(STRINGファイル名, r, fields.size(), lines[r],
                        "the line has " + std::to_string(fields.size()) + " fields, the table needs " +
                            std::to_string(columns));
            return {};
        }
        for (std::size_t c = 0; c < columns; ++c)
            table[c][r] = std::string(fields[c]);
    }
    return table;
}

// Fills the terrain arrays from the 12-column table. The locals have one place for each member and
// are filled by member, so the lines of the table may stand in any order.
bool Data::SetArrayTerrain() {
    const std::size_t n = static_cast<std::size_t>(pf::EnumCount<EnumTerrain>());
    std::vector<EnumTerrain> kinds(n);
    std::vector<std::string> names(n);
    std::vector<int> highest(n);
    std::vector<int> lowest(n);
    std::vector<EnumClimate> climates(n);
    std::vector<bool> inhabit(n);
    std::vector<EnumItem> gets(n);
    std::vector<EnumItem> getConditions(n);
    std::vector<EnumTerrain> sources(n);
    std::vector<EnumAnimal> sourceAnimals(n);
    std::vector<EnumWeather> changeWeathers(n);
    std::vector<EnumWeather> resetWeathers(n);

    const CsvTable table = InputCsv(std::string(kTerrain));
    if (table.empty()) return false;
    Cells cells(table, kTerrain);
    for (std::size_t r = 1; r < cells.rows(); ++r) {
        EnumTerrain k{};
        int high = 0, low = 0, animals = 0;
        EnumClimate climate{};
        EnumItem get{}, getCondition{};
        EnumTerrain source{};
        EnumAnimal sourceAnimal{};
        EnumWeather change{}, reset{};
        // The chain stops at the first bad cell, so one failed load logs one line. The upper
        // altitude limit (column 2) comes before the lower one (column 3), while the animal table
        // has them the other way round.
        if (!cells.Kind(r, k) || !cells.Int(2, r, high) || !cells.Int(3, r, low) ||
            !cells.Enum(4, r, climate) || !cells.Int(5, r, animals) || !cells.Enum(6, r, get) ||
            !cells.Enum(7, r, getCondition) || !cells.Enum(8, r, source) || !cells.Enum(9, r, sourceAnimal) ||
            !cells.Enum(10, r, change) || !cells.Enum(11, r, reset))
            return false;
        // The place comes from the member named in column 0, not from the row: a member with value
        // 4 goes to index 4 even if it stands in row 1.
        const std::size_t i = indexOf(k);
        kinds[i] = k;
        names[i] = cells.Text(1, r);
        highest[i] = high;
        lowest[i] = low;
        climates[i] = climate;
        // The cell is a number used as a flag: 0 means false and every other value, negative ones
        // included, means true.
        inhabit[i] = animals != 0;
        gets[i] = get;
        getConditions[i] = getCondition;
        sources[i] = source;
        sourceAnimals[i] = sourceAnimal;
        changeWeathers[i] = change;
        resetWeathers[i] = reset;
    }

    // Reached only when all rows were read. Moving all the arrays together keeps them at one
    // length and from one table, so an index taken for one fits the others.
    ArrayTerrainEnum = std::move(kinds);
    ArrayTerrainName = std::move(names);
    ArrayTerrainAltitude上限 = std::move(highest);
    ArrayTerrainAltitude下限 = std::move(lowest);
    ArrayTerrainClimate条件 = std::move(climates);
    ArrayTerrainAnimalInhabit = std::move(inhabit);
    ArrayTerrainPeopleGet = std::move(gets);
    ArrayTerrainPeopleGet条件 = std::move(getConditions);
    ArrayTerrainWeatherChange元 = std::move(sources);
    ArrayTerrainWeatherChange元Animal = std::move(sourceAnimals);
    ArrayTerrainWeatherChange条件 = std::move(changeWeathers);
    ArrayTerrainWeather初期化 = std::move(resetWeathers);
    return true;
}

// Works like SetArrayTerrain on the 6-column animal table.
bool Data::SetArrayAnimal() {
    const std::size_t n = static_cast<std::size_t>(pf::EnumCount<EnumAnimal>());
    std::vector<EnumAnimal> kinds(n);
    std::vector<std::string> names(n);
    std::vector<int> lowest(n);
    std::vector<int> highest(n);
    std::vector<EnumTerrain> appears(n);
    std::vector<EnumTerrain> makes(n);

    const CsvTable table = InputCsv(std::string(kAnimal));
    if (table.empty()) return false;
    Cells cells(table, kAnimal);
    for (std::size_t r = 1; r < cells.rows(); ++r) {
        EnumAnimal k{};
        int low = 0, high = 0;
        EnumTerrain appear{}, make{};
        // The lower altitude limit is column 2 and the upper one column 3. Swapping the two would
        // still parse, as both are plain ints, so no error would show it.
        if (!cells.Kind(r, k) || !cells.Int(2, r, low) || !cells.Int(3, r, high) ||
            !cells.Enum(4, r, appear) || !cells.Enum(5, r, make))
            return false;
        const std::size_t i = indexOf(k);
        kinds[i] = k;
        names[i] = cells.Text(1, r);
        lowest[i] = low;
        highest[i] = high;
        appears[i] = appear;
        makes[i] = make;
    }

    ArrayAnimalEnum = std::move(kinds);
    ArrayAnimalName = std::move(names);
    ArrayAnimalAltitude下限 = std::move(lowest);
    ArrayAnimalAltitude上限 = std::move(highest);
    ArrayAnimalTerrain出現 = std::move(appears);
    ArrayAnimalTerrain変化 = std::move(makes);
    return true;
}

// Loads the unit kinds with the item each one gives and the item that is its condition, in the
// same steps as the other loaders.
bool Data::SetArrayUnit() {
    const std::size_t n = static_cast<std::size_t>(pf::EnumCount<EnumUnit>());
    std::vector<EnumUnit> kinds(n);
    std::vector<std::string> names(n);
    std::vector<EnumItem> gets(n);
    std::vector<EnumItem> getConditions(n);

    const CsvTable table = InputCsv(std::string(kUnit));
    if (table.empty()) return false;
    Cells cells(table, kUnit);
    for (std::size_t r = 1; r < cells.rows(); ++r) {
        EnumUnit k{};
        EnumItem get{}, getCondition{};
        // Both columns parse as EnumItem, so an exchanged pair would pass unnoticed; the order
        // here must follow the table's.
        if (!cells.Kind(r, k) || !cells.Enum(2, r, get) || !cells.Enum(3, r, getCondition)) return false;
        const std::size_t i = indexOf(k);
        kinds[i] = k;
        names[i] = cells.Text(1, r);
        gets[i] = get;
        getConditions[i] = getCondition;
    }

    ArrayUnitEnum = std::move(kinds);
    ArrayUnitName = std::move(names);
    ArrayUnitPeopleGet = std::move(gets);
    ArrayUnitPeopleGet条件 = std::move(getConditions);
    return true;
}

// Fills the item arrays. A material is itself an EnumItem, so its value can be used as an index
// into these same arrays.
bool Data::SetArrayItem() {
    const std::size_t n = static_cast<std::size_t>(pf::EnumCount<EnumItem>());
    std::vector<EnumItem> kinds(n);
    std::vector<std::string> names(n);
    std::vector<EnumVillage> villages(n);
    std::vector<EnumItem> materials(n);

    const CsvTable table = InputCsv(std::string(kItem));
    if (table.empty()) return false;
    Cells cells(table, kItem);
    for (std::size_t r = 1; r < cells.rows(); ++r) {
        EnumItem k{}, material{};
        EnumVillage village{};
        // The craft material (column 2) comes before the village kind (column 3).
        if (!cells.Kind(r, k) || !cells.Enum(2, r, material) || !cells.Enum(3, r, village)) return false;
        const std::size_t i = indexOf(k);
        kinds[i] = k;
        names[i] = cells.Text(1, r);
        villages[i] = village;
        materials[i] = material;
    }

    ArrayItemEnum = std::move(kinds);
    ArrayItemName = std::move(names);
    ArrayItemVillage補修 = std::move(villages);
    ArrayItemCraft材料 = std::move(materials);
    return true;
}

// Loads the roles, whose other two columns are free text. Only column 0 is checked, so empty names
// and descriptions are accepted as they are.
bool Data::SetArrayRole() {
    const std::size_t n = static_cast<std::size_t>(pf::EnumCount<EnumRole>());
    std::vector<EnumRole> kinds(n);
    std::vector<std::string> names(n);
    std::vector<std::string> descriptions(n);

    const CsvTable table = InputCsv(std::string(kRole));
    if (table.empty()) return false;
    Cells cells(table, kRole);
    for (std::size_t r = 1; r < cells.rows(); ++r) {
        EnumRole k{};
        if (!cells.Kind(r, k)) return false;
        const std::size_t i = indexOf(k);
        kinds[i] = k;
        names[i] = cells.Text(1, r);
        // A comma written inside quotes in the table arrives here as the fullwidth comma from
        // quotePass, and quote characters are gone.
        descriptions[i] = cells.Text(2, r);
    }

    ArrayRoleEnum = std::move(kinds);
    ArrayRoleName = std::move(names);
    ArrayRoleDis = std::move(descriptions);
    return true;
}
