// The field's screens on GameApp over the sample world's package and tables: the field popup
// installed by the subsystem's registration, the player record and roster set by the test, the
// answers handed to the network handler and every command the screens send kept whole.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Classes/app/model/Characters.h"
#include "Classes/data/Formation.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/field/FieldRules.h"
#include "Classes/field/FieldScreens.h"
#include "Classes/field/MagneticFieldView.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/base/CommonUIS.h"
#include "platform/engine/test/TopPopup.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/PageView.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace fieldtest {

using Fill = tw::Kro::KroGameServerFieldFillCharCommand;
using Ev = tw::Kro::KroNetworkServiceEvent;

using FieldQuietService = shelltest::QuietService;

class FieldScreenTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        if (CommonUIS* common = CommonUIS::getInstance())
            if (!common->isLoaded()) common->loadRes();
        registerFieldScreens();
        handler->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) { commands.push_back(c); });
        handler->getKroNetworkService()->SetProtocolHandler(&quiet);
        info = handler->getKroPlayerInfo();
        std::fill(std::begin(info->fieldSlots), std::end(info->fieldSlots), 0u);
        std::fill(std::begin(info->fieldAttributeLevels), std::end(info->fieldAttributeLevels), 0u);
        info->fieldFormationId = 3;  // six open slots; slots 4 and 5 need grade 2
        info->fieldValue = 1234;
        roster = Characters::create();
        ASSERT_NE(roster, nullptr);
    }
    void TearDown() override {
        handler->getKroNetworkService()->SetProtocolHandler(handler);
        commands.clear();
        Characters::destroy();
        ShellScreenTest::TearDown();
    }
    // Owns the roster's k-th hero (from 0) at that grade; answers its id.
    uint32_t own(int k, unsigned grade) {
        CharacterItem* hero = roster->getCharacterByIndex(k);
        EXPECT_NE(hero, nullptr) << k;
        if (!hero) return 0;
        hero->m_star = static_cast<int>(hero->m_startStar);
        hero->m_grade = grade;
        return hero->m_heroId;
    }
    MagneticFieldView* open() {
        enterMainCity();
        EXPECT_TRUE(app->jumpView(PlayerDatas::ViewMagneticField, false, false));
        MagneticFieldView* view = nullptr;
        runUntil([&] { return (view = popup()) && view->isPopboxEnterTransitionDidFinish(); }, 120);
        return view;
    }
    template <class P = MagneticFieldView>
    P* popup() const {
        return eng::test::topPopup<P>();
    }
    template <class P>
    P* standing() {
        P* p = nullptr;
        runUntil([&] { return (p = popup<P>()) && p->isPopboxEnterTransitionDidFinish(); }, 120);
        return p;
    }
    template <class C>
    std::vector<C*> sent() const {
        std::vector<C*> out;
        for (const auto& c : commands)
            if (auto* x = dynamic_cast<C*>(c.Get())) out.push_back(x);
        return out;
    }
    void answer(tw::Kro::KroNetworkServiceEvent& event, int result = 0) {
        event.result = result;
        handler->HandleServiceEvent(event);
        app->showWaiting(false, 1.0f);
        engine->step(2);
    }
    std::vector<Fill*> fills() const {
        std::vector<Fill*> out;
        for (const auto& c : commands)
            if (auto* f = dynamic_cast<Fill*>(c.Get())) out.push_back(f);
        return out;
    }
    void answerFill(int result) {
        Ev e(Ev::EventTypeFieldFillChar);
        e.result = result;
        handler->HandleServiceEvent(e);
        app->showWaiting(false, 1.0f);
        engine->step(2);
    }
    // The heroes on the bottom pages, page by page.
    static std::vector<uint32_t> bottomHeroes(MagneticFieldView* view) {
        std::vector<uint32_t> ids;
        for (eng::ui::Widget* page : view->pages()->getPages())
            for (eng::Node* head : page->getChildren())
                if (auto* hero = static_cast<CharacterItem*>(head->getUserData()))
                    ids.push_back(hero->m_heroId);
        return ids;
    }
    static eng::Node* headOf(MagneticFieldView* view, int slot) {
        eng::ui::Widget* image = view->slotImage(slot);
        return image ? image->getChildByTag(MagneticFieldView::kHeadTag) : nullptr;
    }
    static uint32_t heroIn(MagneticFieldView* view, int slot) {
        eng::Node* head = headOf(view, slot);
        auto* hero = head ? static_cast<CharacterItem*>(head->getUserData()) : nullptr;
        return hero ? hero->m_heroId : 0;
    }
    eng::Node* bottomHead(MagneticFieldView* view, uint32_t heroId) {
        for (eng::ui::Widget* page : view->pages()->getPages())
            for (eng::Node* head : page->getChildren())
                if (auto* hero = static_cast<CharacterItem*>(head->getUserData()))
                    if (hero->m_heroId == heroId) return head;
        return nullptr;
    }
    // Presses the node, moves the finger to `to` in steps and lifts it there.
    void dragTo(eng::Node* from, const eng::Vec2& to) {
        ASSERT_NE(from, nullptr);
        const eng::Vec2 start = eng::test::Engine::centreOf(from);
        engine->touchDown(start);
        for (int i = 1; i <= 5; ++i) {
            engine->touchMove(start + (to - start) * (static_cast<float>(i) / 5));
            engine->step(1);
        }
        engine->touchUp(to);
        engine->step(2);
    }
    eng::Vec2 centreOfSlot(MagneticFieldView* view, int slot) {
        return eng::test::Engine::centreOf(view->slotImage(slot));
    }

    FieldQuietService quiet;
    tw::Kro::KroPlayerInfo* info = nullptr;
    Characters* roster = nullptr;
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> commands;
};

}  // namespace fieldtest
