// The shell on the sample world with its tables loaded, a bag and a roster over them, and the
// heroes' screens registered: a few heroes owned, one summonable, the rest not.
#pragma once

#include <string>

#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/hero/CharacterListView.h"
#include "Classes/hero/HeroScreens.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/list/FTableView.h"
#include "tests/Classes/equip/EquipScreenTest.h"

namespace herotest {

class HeroScreenTest : public equiptest::EquipScreenTest {
  protected:
    void SetUp() override {
        EquipScreenTest::SetUp();
        registerHeroScreens();
        player->m_skillPoints = 0;
    }

    // Opens the hero list as the shell does and lets it stand.
    CharacterListView* openList() {
        enterMainCity();
        app->gotoScene(SCENE_HERO_LIST, false, false);
        engine->step(2);
        auto* list = dynamic_cast<CharacterListView*>(GameApp::getTopScene());
        EXPECT_NE(list, nullptr) << runningName();
        if (list) runUntil([list] { return !list->isInputDisabled(); }, 120);
        return list;
    }
    // Lets the list build every row.
    void buildAll(CharacterListView* list) {
        runUntil([list] { return list->getBuildIndex() >= static_cast<int>(list->getHeroes().size()); }, 400);
    }
};

}  // namespace herotest
