#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/resources/ResourceManifest.h"

namespace eng {

// File look-up over real folders and the package. The package is the default resource root (a
// real folder, or none) together with the resource manifest: a file "exists" in the package when
// the manifest lists it or the folder holds it. Search paths are tried in order; relative ones
// lie inside the package, absolute ones are plain folders (the writable path, for example).
class FileUtils {
  public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The package folder ("" for none: then the manifest alone is the package). Resets the search
    // paths to the package root alone.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return _root; }

    // Entries are kept as full folder paths ending in "/": a relative entry becomes root + entry.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The folder the program may write to, ending in "/".
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const { return _writablePath; }

    ResourceManifest& getManifest() { return _manifest; }
    const ResourceManifest& getManifest() const { return _manifest; }

    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    // Makes the folder and its missing parents.
    bool createDirectory(const std::string& dirPath);
    bool removeFile(const std::string& path);

    // The full path of the first place that has the file, or "" when none has.
    std::string fullPathForFilename(const std::string& filename) const;
    // The same, with the file's manifest key when the package has it ("" otherwise).
    bool resolve(const std::string& filename, std::string* fullPath, std::string* manifestKey) const;

    // What a look-up of a relative name found, or that it found nothing, is remembered, so that a
    // picture asked for every frame does not probe every search path again. It is forgotten when
    // the search paths, the package root or the manifest change, when the file utilities write or
    // remove a file, and on this call, which whoever writes into a searched folder by other means
    // makes (the resource update when the new version is stored).
    void purgeCachedEntries();
    // Differs after each of those changes, for caches built on what look-ups found.
    uint64_t lookupGeneration() const;

    // What the look-ups cost, for the benchmarks.
    struct Counts {
        uint64_t fileChecks = 0;  // stat calls made for look-ups
        uint64_t remembered = 0;  // look-ups answered from what earlier ones found
        uint64_t reads = 0;       // whole-file reads
    };
    const Counts& counts() const { return _counts; }

    // Whole-file reads of real files; a missing or unreadable file gives false / empty.
    bool getContents(const std::string& filename, std::string* out) const;
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    long getFileSize(const std::string& filename) const;
    bool writeStringToFile(const std::string& data, const std::string& fullPath);

  private:
    FileUtils();
    std::string toFullFolder(const std::string& path) const;
    bool inPackage(const std::string& folder, std::string* relative) const;
    bool isRegularFile(const std::string& path) const;
    void lookupsChanged();

    std::string _root;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    ResourceManifest _manifest;
    struct Found {
        bool exists = false;
        std::string fullPath;
        std::string manifestKey;
    };
    mutable std::unordered_map<std::string, Found> _lookups;
    mutable uint64_t _lookupsManifest = 0;  // the manifest's generation the look-ups hold for
    uint64_t _generation = 0;
    mutable Counts _counts;
};

}  // namespace eng
