#pragma once

#include <string>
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

    std::string _root;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    ResourceManifest _manifest;
};

}  // namespace eng
