/*
 * Mounts a package folder into the engine and checks the descriptions inside it. Mounting parses
 * the manifest first and touches the shared file utilities only once that has worked, so a bad
 * package changes nothing. The check walks the layout and armature folders, turns each description
 * file into the name the engine asks for, and hands that name to the matching loader. It relies on
 * an earlier mount of the same folder, since the loaders get names and not full paths.
 */
#include "platform/host/HostPackage.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/ResourceManifest.h"
#include "platform/engine/ui/LayoutReader.h"

namespace tw {
namespace platform {
namespace host {

namespace {

namespace fs = std::filesystem;

std::string withSlash(const std::string& p) { return p.empty() || p.back() == '/' ? p : p + "/"; }

// The names the descriptions below the folder describe ("a/b.csb" for "a/b.csb.json"), sorted; a
// file that is not a description is an error.
std::vector<std::string> describedNames(const std::string& folder, std::vector<std::string>* errors) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that is missing counts as empty and is no error, so a package may have only layouts
    // or only armatures.
    if (!fs::is_directory(folder, ec)) return names;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().filename().string()[0] == '.') continue;  // .keep
        std::string rel = fs::relative(it->path(), folder, ec).generic_string();
        const std::string ext = ".json";
        if (rel.size() <= ext.size() || rel.compare(rel.size() - ext.size(), ext.size(), ext) != 0) {
            // A stray file is reported and the walk goes on, so one run lists them all.
            errors->push_back(folder + rel + ": not a description (its name must end in \".json\")");
            continue;
        }
        names.push_back(rel.substr(0, rel.size() - ext.size()));
    }
    // A failed step of the iterator ends the loop through its `!ec` test and is reported here; the
    // names gathered before it are still returned.
    if (ec) errors->push_back(folder + ": " + ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool HostPackage::Mount(const std::string& folder, std::string* error) {
    const std::string root = withSlash(folder);
    eng::ResourceManifest manifest;
    std::string why;
    if (!manifest.loadFromFile(root + MANIFEST, &why)) {
        if (error) *error = root + MANIFEST + ": " + why;
        return false;
    }
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    fu->setDefaultResourceRootPath(root);
    // The order matters: the empty entry is the root itself, and a name present in both folders is
    // found among the layouts.
    fu->setSearchPaths({"", LAYOUTS, ARMATURES});
    fu->getManifest() = manifest;
    return true;
}

std::vector<std::string> HostPackage::CheckDescriptions(const std::string& folder) {
    const std::string root = withSlash(folder);
    std::vector<std::string> errors;
    const std::vector<std::string> layouts = describedNames(root + LAYOUTS, &errors);
    const std::vector<std::string> armatures = describedNames(root + ARMATURES, &errors);
    // Both folders are search paths: one name in both would find whichever comes first.
    const std::set<std::string> layoutSet(layouts.begin(), layouts.end());
    std::string error;
    for (const std::string& csb : layouts) {
        if (!eng::ui::LayoutReader::checkDescription(csb, &error)) errors.push_back(error);
    }
    for (const std::string& file : armatures) {
        // A clashing name is reported once and not tried as an armature, because the lookup could
        // bring the layout of that name instead.
        if (layoutSet.count(file)) {
            errors.push_back(file + ".json: both a layout and an armature file");
        } else if (!eng::ArmatureDataManager::checkArmatureFile(file, &error)) {
            errors.push_back(error);
        }
    }
    return errors;
}

}  // namespace host
}  // namespace platform
}  // namespace tw
