// The table loader: picks the data root from the stored data version, loads every table once per
// process (again after a resource update) and keeps the version file.
#pragma once

#include <cstdint>

class GameSourceDatas {
  public:
    static const char* const kVersionFile;  // "vfs://docs/version.dat"

    // Reads the version file (4 little-endian bytes) into the data version and sets the data root:
    // "res://" below 19, else "vfs://docs/Resources/". A missing or short file keeps the version.
    static void readVersion();
    // Replaces the version file with the current data version, atomically. False (and logged) when
    // it could not be written; the old file then stays.
    static bool writeVersion();
    static void setReload(bool reload);
    static bool isReload();
    // The full load: nothing when the reload flag is clear; otherwise the version, every table in
    // order, the sensitive words, and the flag cleared.
    static void loadSourceDatas();
    // The data root (kept in DataRoot, which the table readers read).
    static const char* getCurrentResPath();

    // The data version, 18 at start. The network handler sets it when it starts and after a
    // resource update; it keeps no copy of its own.
    static uint32_t getDataVersion();
    static void setDataVersion(uint32_t version);

    // The sensitive-word list is read last by its own service, which registers its reader here.
    using ExtraLoader = void (*)(const char* name);
    static void setShieldLoader(ExtraLoader loader);

    // Back to the program-start state: reload flag set, data root empty, version 18.
    static void resetState();
};
