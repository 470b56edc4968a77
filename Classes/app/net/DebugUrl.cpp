#include "Classes/app/net/DebugUrl.h"

#include <rapidjson/document.h>

#include "platform/engine/resources/FileUtils.h"

namespace {

// The member's string value, or "" when the member is absent or of another type.
std::string StringMember(const rapidjson::Document& doc, const char* name) {
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd() || !it->value.IsString()) return std::string();
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

DebugUrl readDebugUrl(const char* fileName) {
    DebugUrl result;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // Read once as the network handler starts, and a developer may have just put the file there:
    // no remembered miss of an earlier look may hide it.
    files->purgeCachedEntries();
    if (!fileName || !files->isFileExist(fileName)) return result;
    result.present = true;
    std::string path = files->fullPathForFilename(fileName);
    std::string text;
    if (path.empty() || !files->getContents(path, &text) || text.empty()) return result;
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    // Only an object has members; anything else (an array, a number) is read as no values.
    if (doc.HasParseError() || !doc.IsObject()) return result;
    result.url = StringMember(doc, "url");
    result.channel = StringMember(doc, "channel");
    result.frameTable = StringMember(doc, "frameTable");
    result.channelPassword = StringMember(doc, "channelPassword");
    return result;
}
