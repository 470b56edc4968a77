// The shell on the sample world with its tables loaded, a bag and a roster over them, and the
// equipment screens registered; heroes are owned as a test asks.
#pragma once

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/equip/EquipScreens.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "platform/engine/test/TopPopup.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace equiptest {

class EquipScreenTest : public shelltest::ShellScreenTest {
  protected:
    static constexpr uint32_t kFirstPiece = 101;
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::setReload(true);
        GameSourceDatas::loadSourceDatas();
        BattleTables::tablesChanged();
        // The icon templates: the icons' count labels.
        if (CommonUIS* common = CommonUIS::getInstance())
            if (!common->isLoaded()) common->loadRes();
        bag = BagItems::getInstance();
        roster = Characters::create();
        registerEquipScreens();
    }
    void TearDown() override {
        GameAppHooks::reset();
        Characters::destroy();
        ShellScreenTest::TearDown();
    }

    // Makes a hero owned at the level, grade and star, wearing the first `worn` of its slots
    // (the sample world's first grade: pieces 101 to 106).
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
            record->equipment[slot].equipId = kFirstPiece + slot;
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
    // Sets the bag's count of an entry (which must exist).
    void hold(uint32_t kind, uint32_t id, uint32_t count) {
        ItemValue* entry = bag->getItemById(id, kind);
        ASSERT_NE(entry, nullptr) << kind << "/" << id;
        entry->m_count = count;
    }
    void tellBagChanged() {
        UpdateListenerEvent changed(10005);
        SystemUpdateDispatcher::getInstance()->dispatchListener(changed);
    }
    void answer(tw::Kro::KroNetworkServiceEvent::EventType type) {
        tw::Kro::KroNetworkServiceEvent reply;
        reply.type = type;
        UpdateTypeNetworkEventHandValue value(reply.type, &reply);
        SystemUpdateDispatcher::getInstance()->dispatchListener(value);
    }
    // Shows a popup on a plain scene and lets its entrance run out.
    template <class Box>
    Box* show(Box* box) {
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        eng::RefPtr<Box> keep(box);  // a first scene runs frames, and with them the release pool
        if (!engine->runningScene()) showScreen(eng::Scene::create());
        app->showPopBox(box, false);
        engine->step(2);
        return box;
    }
    // The toast on show once a frame has let the newest one up.
    std::string latestToast() {
        engine->step(1);
        return toastText();
    }
    std::string toastText() const {
        ToastMessageLayer* t = app->getCurToast();
        auto* item = t ? dynamic_cast<ShowMessageItem*>(t->getUserObject()) : nullptr;
        return item ? item->getText() : "";
    }
    // The popup of that class on the running scene, the last one added (a closing one stays
    // until its exit has run).
    template <class Box>
    Box* shown() const {
        return eng::test::topPopup<Box>();
    }
    int sent(uint16_t code) const {
        int n = 0;
        for (uint16_t r : requests) n += r == code;
        return n;
    }

    BagItems* bag = nullptr;
    Characters* roster = nullptr;
};

}  // namespace equiptest
