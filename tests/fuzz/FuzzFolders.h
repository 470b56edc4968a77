#pragma once

// Folders of the host platform for one fuzz process: package ("res://"), data ("vfs://data/"),
// documents ("vfs://docs/") and a key folder, under one temporary folder removed at exit.

#include <string>

namespace kro_fuzz {

struct FuzzFolders {
    std::string root, res, data, docs, keys;
};

// Made and registered with the host platform on the first call.
const FuzzFolders& Folders();

// Writes the whole file (false when it could not); Read answers "" for a missing file.
bool WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace kro_fuzz
