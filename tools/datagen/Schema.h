// Table schemas of the table writer: the writer's one source of every table's field order.
// The game's readers go by their record classes instead, so a field swapped on either side shows.
#pragma once

#include <string>
#include <vector>

namespace datagen {

enum class Kind { U8, U16, U32, U64, I32, Str, Struct };

struct Field {
    std::string name;
    Kind kind = Kind::U32;
    int fixed = 0;      // > 0: a JSON array of exactly this many values, no count in the file
    bool list = false;  // a count of `countKind` followed by that many values
    Kind countKind = Kind::U32;
    std::string structName;  // kind Struct: the element layout
};

struct StructDef {
    std::string name;
    std::vector<Field> fields;
};

struct TableDef {
    std::string name;  // schema name used by the JSON sources ("item")
    std::string file;  // path under the data root ("dat/item.dat")
    std::string row;   // layout of one row
};

// Every table the game reads. The layouts are parsed once; a bad layout is a programming error
// reported by schemaError().
const std::vector<TableDef>& tables();
const TableDef* findTable(const std::string& name);
const StructDef* findStruct(const std::string& name);
// Empty when every layout parsed.
const std::string& schemaError();

int kindWidth(Kind k);  // bytes of a scalar kind, 0 for Str and Struct

}  // namespace datagen
