// The tour and trial screens on GameApp over the sample world's package and tables, with the tour
// subsystem's factories installed: the commands the screens send are kept whole and the answers a
// test hands to the network handler reach them as the service gives them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/model/Characters.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroTour.h"
#include "Classes/tour/TourScreens.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/test/TopPopup.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace tourtest {

using QuietService = shelltest::QuietService;

class TourScreenTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        registerTourScreens();
        handler->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) { commands.push_back(c); });
        handler->getKroNetworkService()->SetProtocolHandler(&quiet);
        if (!engine->runningScene()) engine->runScene();
        roster = Characters::create();
        // The first three heroes of the table are owned.
        for (int i = 0; i < 3; ++i)
            if (CharacterItem* hero = roster->getCharacterByIndex(i))
                hero->m_star = static_cast<int>(hero->m_startStar);
    }
    void TearDown() override {
        Characters::destroy();
        handler->getKroNetworkService()->SetProtocolHandler(handler);
        commands.clear();
        ShellScreenTest::TearDown();
    }
    uint32_t heroId(int index) const { return roster->getCharacterByIndex(index)->m_heroId; }

    template <class C>
    C* last() const {
        for (auto it = commands.rbegin(); it != commands.rend(); ++it)
            if (auto* c = dynamic_cast<C*>(it->Get())) return c;
        return nullptr;
    }
    template <class C>
    int count() const {
        int n = 0;
        for (const auto& c : commands) n += dynamic_cast<C*>(c.Get()) != nullptr;
        return n;
    }
    void answer(tw::Kro::KroNetworkServiceEvent& event, int result = 0) {
        event.result = result;
        handler->HandleServiceEvent(event);
        engine->step(1);
    }
    // A request whose bare answer the test leaves out: its waiting layer goes as the answer would take it.
    void noAnswer() {
        app->showWaiting(false, 1.0f);
        engine->step(1);
    }
    template <class P>
    P* popup() const {
        return eng::test::topPopup<P>();
    }
    template <class P>
    P* standing() {
        P* p = nullptr;
        runUntil([&] { return (p = popup<P>()) && p->isPopboxEnterTransitionDidFinish(); }, 120);
        return p;
    }
    std::string text(eng::Node* root, const std::string& name) { return NamedWidgets::getText(root, name); }
    std::string toast() {
        engine->step(1);
        ToastMessageLayer* layer = app->getCurToast();
        auto* item = layer ? dynamic_cast<ShowMessageItem*>(layer->getUserObject()) : nullptr;
        return item ? item->getText() : std::string();
    }
    // A tour record: stage kinds, the stage to play, resets left, the tour heroes {id, hp, max}.
    void sendTour(const std::vector<uint8_t>& stages, uint8_t current, uint8_t resets,
                  const std::vector<std::array<uint32_t, 3>>& heroes = {}) {
        tw::Kro::KroGetTourInfoNotifyEvent e;
        e.info = new tw::Kro::KroTourInfo();
        e.info->currentSection = current;
        e.info->resetsLeft = resets;
        uint32_t index = 0;
        for (uint8_t kind : stages) {
            tw::Ref<tw::Kro::KroTourSection> s(new tw::Kro::KroTourSection());
            s->state = kind;
            s->index = index++;
            e.info->sections.push_back(s);
        }
        for (const auto& h : heroes)
            e.info->ownHeroes.push_back(
                tw::Ref<tw::Kro::KroTourCharacter>(new tw::Kro::KroTourCharacter(h[0], h[1], h[2])));
        answer(e);
    }
    void sendCards(const std::vector<uint8_t>& cards, uint32_t shown = 10) {
        tw::Kro::KroGetTourChanceCardInfoEvent e;
        e.info = new tw::Kro::KroTourChanceCardInfo();
        e.info->drawValue = shown;
        e.info->cards = cards;
        answer(e);
    }
    void sendUse(int result) {
        tw::Kro::KroNetworkServiceEvent e;
        e.type = tw::Kro::KroNetworkServiceEvent::EventTypeTourUseChanceCard;
        answer(e, result);
    }

    QuietService quiet;
    Characters* roster = nullptr;
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> commands;
};

}  // namespace tourtest
