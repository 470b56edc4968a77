// Registers the sample package's fighter armature ("battle_fighter.csb"), whose timelines the
// battle tests play, for tests that do not mount the whole package.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/armature/ArmatureDataManager.h"
#include "tests/support/SamplePaths.h"

namespace samplepaths {

inline bool registerSampleFighterArmature(std::string* error) {
    std::ifstream in(std::string(package()) + "/armatures/battle_fighter.csb.json");
    std::stringstream json;
    json << in.rdbuf();
    return eng::ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("battle_fighter.csb",
                                                                                  json.str(), error);
}

}  // namespace samplepaths
