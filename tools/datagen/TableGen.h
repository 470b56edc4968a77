// The table writer: readable JSON descriptions to table files and back.
//
// A table description is a JSON object:
//   {"table": "item", "rows": [ {"id": 1, "name": "..."}, ... ],
//    "reserved": 0, "state": 0, "count": <row count written in the header, default the number of rows>}
// Row fields are named as in the table's schema (Schema.cpp); a missing field writes 0 / "" / an empty
// list, an unknown one is an error. A counted list may be given as {"count": n, "items": [...]} to write a
// count that differs from the items (damaged fixtures). The data version file is {"version": 19}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

bool buildTable(const std::string& json, std::string& bytes, std::string& error);
// `file` receives the table's path under the data root ("dat/item.dat").
bool buildTable(const std::string& json, std::string& bytes, std::string& file, std::string& error);

// Reads a table file by its schema back into the JSON form above (pretty printed).
bool dumpTable(const std::string& table, const std::string& bytes, std::string& json, std::string& error);

// The 4 little-endian bytes of the version file.
std::string versionBytes(uint32_t version);

// Turns every *.json of srcDir into its file under outDir ("dat/..." for tables, "version.dat").
bool buildWorld(const std::string& srcDir, const std::string& outDir, std::string& error,
                std::vector<std::string>* written = nullptr);

bool readFile(const std::string& path, std::string& bytes);
// Creates the parent folders as needed.
bool writeFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace datagen
