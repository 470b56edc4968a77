/*
 * Keeps one painter callback for the whole process, which paintScreen forwards to, and works out
 * the folder and file names that pictures go under. The naming half does not depend on the
 * painter, so a tree dump gets its place even where nothing can draw.
 */
#include "platform/engine/test/ScreenPictures.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace test {

namespace {
ScreenPainter& painter() {
    static ScreenPainter installed;
    return installed;
}
}  // namespace

void setScreenPainter(ScreenPainter p) { painter() = std::move(p); }

bool paintScreen(const std::string& pngPath, std::string* why) {
    if (!painter()) {
        if (why) *why = "this program has no screen painter (link kro_host_picture)";
        return false;
    }
    return painter()(pngPath, why);
}

std::string screenFolder(std::string* why) {
    const char* env = std::getenv("KRO_SCREEN_DIR");
    std::string folder = env && *env ? env : "screens";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return folder;
    // EEXIST counts as success, so two test programs starting together can both end up using the
    // folder. Only the last level is made: a missing parent gives the error below.
    if (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) return folder;
    if (why) *why = "cannot make " + folder + ": " + std::strerror(errno);
    return std::string();
}

std::string screenFileName(const std::string& name) {
    std::string s;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        s += plain ? c : '_';
    }
    if (s.empty() || s[0] == '.') s.insert(s.begin(), '_');
    return s;
}

}  // namespace test
}  // namespace eng
