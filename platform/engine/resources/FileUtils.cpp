/*
 * Turns file names into full paths and reads, writes and removes files. Relative names are tried
 * in each search folder in order, against the manifest of packaged files and then the disk, and
 * the answer is remembered, misses included. Whatever can alter an answer has to go through
 * lookupsChanged, which forgets them all and moves the generation on.
 */
#include "platform/engine/resources/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace eng {
namespace {
FileUtils* s_fileUtils = nullptr;

// An empty path stays empty, because a lone slash would mean the root of the file system.
std::string withSlash(const std::string& p) { return p.empty() || p.back() == '/' ? p : p + "/"; }
}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_fileUtils) s_fileUtils = new FileUtils();
    return s_fileUtils;
}

void FileUtils::destroyInstance() {
    delete s_fileUtils;
    s_fileUtils = nullptr;
}

FileUtils::FileUtils() { _searchPaths.push_back(_root); }

// Each call counts as one check, whether or not the file is there.
bool FileUtils::isRegularFile(const std::string& path) const {
    ++_counts.fileChecks;
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void FileUtils::lookupsChanged() {
    _lookups.clear();
    ++_generation;
}

// For files that appeared or went without this class: a remembered answer would otherwise stand.
void FileUtils::purgeCachedEntries() { lookupsChanged(); }

uint64_t FileUtils::lookupGeneration() const {
    // Either change makes a new value: the manifest's generations are unique and only grow.
    return _generation * 1000003u + _manifest.generation();
}

// Replaces the whole search list with the new root, so search paths have to be added after this
// call.
void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    _root = withSlash(path);
    _searchPaths.assign(1, _root);
    lookupsChanged();
}

// With root "res/", "img" becomes "res/img/" and an empty path gives the root itself.
std::string FileUtils::toFullFolder(const std::string& path) const {
    if (isAbsolutePath(path)) return withSlash(path);
    return withSlash(_root + path);
}

// The root is not added by itself: an empty list leaves relative names with nowhere to be found.
void FileUtils::setSearchPaths(const std::vector<std::string>& given) {
    const std::vector<std::string> paths = given;  // may be our own list
    _searchPaths.clear();
    for (const std::string& p : paths) {
        // With root "res/", an entry "res/img/" would become "res/res/img/" here; the test below
        // puts it back.
        std::string full = toFullFolder(p);
        // Entries may come back from getSearchPaths already full.
        if (!_root.empty() && !isAbsolutePath(p) && p.compare(0, _root.size(), _root) == 0)
            full = withSlash(p);
        _searchPaths.push_back(full);
    }
    lookupsChanged();
}

// A folder already in the list keeps its position, even when front is asked for. The comparison is
// made on full paths, so "img" and "img/" are the same folder.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string full = toFullFolder(path);
    for (const std::string& p : _searchPaths)
        if (p == full) return;
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), full);
    } else {
        _searchPaths.push_back(full);
    }
    lookupsChanged();
}

void FileUtils::setWritablePath(const std::string& path) { _writablePath = withSlash(path); }

// Gives the folder as the manifest names it: with root "res/", "res/img/" becomes "img/". The
// result is left untouched when the answer is false.
bool FileUtils::inPackage(const std::string& folder, std::string* relative) const {
    if (_root.empty()) {
        if (isAbsolutePath(folder)) return false;
        *relative = folder;
        return true;
    }
    if (folder.compare(0, _root.size(), _root) != 0) return false;
    *relative = folder.substr(_root.size());
    return true;
}

// Shared search behind the existence and path queries. Either output may be null, and neither is
// written on failure. The manifest key comes back empty for a file found only on disk.
bool FileUtils::resolve(const std::string& filename, std::string* fullPath, std::string* manifestKey) const {
    if (filename.empty()) return false;
    std::string key;
    // Absolute names skip the search folders and are not remembered, so each call looks at the
    // disk again.
    if (isAbsolutePath(filename)) {
        std::string rel;
        bool pkg = !_root.empty() && filename.compare(0, _root.size(), _root) == 0;
        if (pkg) rel = filename.substr(_root.size());
        if (isRegularFile(filename) || (pkg && _manifest.contains(rel))) {
            if (fullPath) *fullPath = filename;
            if (manifestKey) *manifestKey = pkg && _manifest.contains(rel) ? rel : std::string();
            return true;
        }
        return false;
    }
    // The manifest can change without lookupsChanged being called, so its generation is compared
    // before a remembered answer is used.
    if (_lookupsManifest != _manifest.generation()) {
        _lookups.clear();
        _lookupsManifest = _manifest.generation();
    }
    auto kept = _lookups.find(filename);
    if (kept == _lookups.end()) {
        Found found;
        for (const std::string& folder : _searchPaths) {
            std::string candidate = folder + filename;
            std::string rel;
            const bool pkg = inPackage(folder, &rel);
            const bool listed = pkg && _manifest.contains(rel + filename);
            // A listed file needs no disk check. With an empty root, a relative candidate is
            // looked up in the manifest only, as stat would take it from the working directory.
            if (listed || ((isAbsolutePath(candidate) || !_root.empty()) && isRegularFile(candidate))) {
                found.exists = true;
                found.fullPath = candidate;
                if (listed) found.manifestKey = rel + filename;
                break;
            }
        }
        // A miss is stored too, with exists false, so asking again for an absent file costs no
        // disk checks.
        kept = _lookups.emplace(filename, std::move(found)).first;
    } else {
        ++_counts.remembered;
    }
    if (!kept->second.exists) return false;
    if (fullPath) *fullPath = kept->second.fullPath;
    if (manifestKey) *manifestKey = kept->second.manifestKey;
    return true;
}

bool FileUtils::isFileExist(const std::string& filename) const { return resolve(filename, nullptr, nullptr); }

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::string full;
    return resolve(filename, &full, nullptr) ? full : std::string();
}

// Looks on disk under the root only; search folders and the manifest play no part.
bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    struct stat st;
    std::string p = isAbsolutePath(dirPath) ? dirPath : _root + dirPath;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& dirPath) {
    if (dirPath.empty()) return false;
    std::string path = withSlash(dirPath);
    // Makes each level in turn: "/a/b/" gives "/a", then "/a/b". Starting at 1 skips the leading
    // slash, and the slash added above makes the last level count. Levels made before a failure
    // stay.
    for (size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; ++pos) {
        std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    lookupsChanged();
    return isDirectoryExist(dirPath);
}

bool FileUtils::removeFile(const std::string& path) {
    lookupsChanged();
    return ::unlink(path.c_str()) == 0;
}

// The file has to be on disk, so a name known only from the manifest gives false. The output is
// written only on success.
bool FileUtils::getContents(const std::string& filename, std::string* out) const {
    std::string full = isAbsolutePath(filename) ? filename : fullPathForFilename(filename);
    if (full.empty() || !isRegularFile(full)) return false;
    ++_counts.reads;
    std::ifstream f(full, std::ios::binary);
    if (!f) return false;
    std::ostringstream all;
    // For an empty file this sets the fail bit on the string stream, not on f, so the result is
    // still true with an empty string.
    all << f.rdbuf();
    if (f.bad()) return false;
    *out = all.str();
    return true;
}

// A failed read and an empty file both give an empty string; getContents tells them apart.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string s;
    return getContents(filename, &s) ? s : std::string();
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string s;
    if (!getContents(filename, &s)) return {};
    return std::vector<unsigned char>(s.begin(), s.end());
}

// Gives -1 when the name is not found, so 0 means an empty file.
long FileUtils::getFileSize(const std::string& filename) const {
    std::string full = isAbsolutePath(filename) ? filename : fullPathForFilename(filename);
    struct stat st;
    if (full.empty() || ::stat(full.c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

// Takes the path as given, without the search folders. Opening cuts an existing file to nothing,
// so a failed write does not leave the old content.
bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) {
    lookupsChanged();
    std::FILE* f = std::fopen(fullPath.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Buffered data may reach the disk only at fclose, so its result counts too. It stands first
    // so that the file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace eng
