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
#include "tests/Classes/shell/ShellScreenTest.h"

namespace herotest {

class HeroScreenTest : public shelltest::ShellScreenTest {
  protected:
    static constexpr uint32_t kFirstPiece = 101;
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::setReload(true);
        GameSourceDatas::loadSourceDatas();
        BattleTables::tablesChanged();
        bag = BagItems::getInstance();
        roster = Characters::create();
        registerHeroScreens();
        player->m_skillPoints = 0;
    }
    void TearDown() override {
        GameAppHooks::reset();
        Characters::destroy();
        ShellScreenTest::TearDown();
    }

    // Makes a hero owned at the level, grade and star, wearing the first `worn` of its slots.
    CharacterItem* own(uint32_t heroId, unsigned level, unsigned grade, int star, int worn) {
        tw::Ref<tw::Kro::KroPlayerCharacter> record(new tw::Kro::KroPlayerCharacter());
        record->characterId = heroId;
        record->level = level;
        record->grade = grade;
        record->star = star;
        CharacterItem* hero = roster->getCharacter(heroId);
        EXPECT_NE(hero, nullptr) << heroId;
        if (!hero) return nullptr;
        for (int slot = 0; slot < 6; ++slot) {
            record->equipment[slot].equipId = kFirstPiece + slot;  // the sample world's first grade
            record->equipment[slot].equipParam = slot < worn ? kFirstPiece + slot : 0;  // the worn piece
        }
        KroNetworkUitls::updateCharacterItem(hero, record);
        hero->m_level = level;
        hero->m_grade = grade;
        hero->m_star = star;
        for (int slot = 0; slot < 6; ++slot)
            if (hero->m_wornItems[slot]) hero->m_wornItems[slot]->m_count = slot < worn ? 1 : 0;
        return hero;
    }
    void setFragments(uint32_t heroId, uint32_t count) {
        ItemValue* f = bag->getCharFragmentFromBag(heroId);
        ASSERT_NE(f, nullptr) << heroId;
        f->m_count = count;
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
    std::string toastText() const {
        ToastMessageLayer* t = app->getCurToast();
        auto* item = t ? dynamic_cast<ShowMessageItem*>(t->getUserObject()) : nullptr;
        return item ? item->getText() : "";
    }

    BagItems* bag = nullptr;
    Characters* roster = nullptr;
};

}  // namespace herotest
