/*
 * Gets a standalone server process ready to replay battles, in two stages. The table folder and
 * the armature JSON are checked first, so a wrong path fails before any process-wide state
 * changes. Then the host platform is set up, the tables are loaded and the armature is registered.
 */
#include "tools/gameserver/BattleCheckData.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/GameSourceDatas.h"
#include "framework/core/Log.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/host/HostPlatform.h"

namespace gs {

namespace {

// The shared fighter file of the battle scene (its fighters' own files are absent).
constexpr const char* kFighterFile = "battle_fighter.csb";

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The table loader's lines are the client's: a server says only what failed.
void QuietSink(int, const char*, const char*) {}

}  // namespace

bool LoadBattleCheckData(const std::string& dataRoot, const std::string& package, std::string* armature,
                         std::string* error) {
    if (!IsFolder(dataRoot + "/dat")) {
        *error = "no tables: no folder " + dataRoot + "/dat";
        return false;
    }
    const std::string file = package + "/armatures/" + kFighterFile + ".json";
    std::ifstream in(file, std::ios::binary);
    std::stringstream json;
    json << in.rdbuf();
    // An opened but empty file leaves `in` good, so the text is tested too; `!in` catches a file
    // that did not open.
    if (!in || json.str().empty()) {
        *error = "cannot read the fighter armature " + file;
        return false;
    }
    tw::platform::host::HostPlatform::Init(dataRoot.c_str(), "", "", "");
    tw::RegisterDefaultProtocolProviders();
    // Nothing may return between the two sink calls, or the process keeps the quiet sink.
    const tw::LogSink previous = tw::SetLogSink(&QuietSink);
    GameSourceDatas::resetState();
    GameSourceDatas::loadSourceDatas();
    tw::SetLogSink(previous);
    // With the loader's log silenced, an empty hero table is the sign used here that loading
    // failed.
    if (CCharacterDataBase::getAllRoles().empty()) {
        *error = "the hero table below " + dataRoot + " holds no hero";
        return false;
    }
    std::string why;
    if (!eng::ArmatureDataManager::getInstance()->addArmatureFileInfoFromString(kFighterFile, json.str(),
                                                                                &why)) {
        *error = "the fighter armature " + file + ": " + why;
        return false;
    }
    // "battle_fighter.csb" gives "battle_fighter"; the caller's string is written only on success.
    const std::string name = kFighterFile;
    *armature = name.substr(0, name.rfind(".csb"));
    return true;
}

}  // namespace gs
