#include "Classes/battle/scene/StageBackground.h"

#include <cstdlib>

#include "platform/engine/base/Types.h"
#include "platform/engine/resources/FileUtils.h"

namespace {
// Longer digit strings would not fit an int; no background has that many.
constexpr size_t kMaxDigits = 6;
}  // namespace

int backgroundFromName(const std::string& name) {
    if (name.empty() || name.size() > kMaxDigits) return 0;
    for (char c : name)
        if (c < '0' || c > '9') return 0;
    char path[64];
    std::snprintf(path, sizeof path, "FightScene/%s.png", name.c_str());
    if (!eng::FileUtils::getInstance()->isFileExist(path)) return 0;
    int n = std::atoi(name.c_str());
    return n > 0 ? n : 0;
}
