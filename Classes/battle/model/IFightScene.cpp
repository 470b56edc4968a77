/*
 * Holds the current scene pointer without owning it; null means none.
 */
#include "Classes/battle/model/IFightScene.h"

namespace {
IFightScene* s_scene = nullptr;
}

IFightScene* IFightScene::getInstance() { return s_scene; }

void IFightScene::setInstance(IFightScene* scene) { s_scene = scene; }
