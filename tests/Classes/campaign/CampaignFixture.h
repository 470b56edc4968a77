// The campaign's screens on GameApp's test stand: the sample world's tables, the progress model
// built from a player record the tests fill, the guide installed, a probe for team selection, and
// every request the screens send.
#pragma once

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/campaign/CampaignScreens.h"
#include "Classes/campaign/GameInstanceChapters.h"
#include "Classes/guide/GuideRegistration.h"
#include "Classes/guide/NewhandGuideService.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/shell/GameAppHooks.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace campaigntest {

class CampaignTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        registerGuide();
        registerCampaignScreens();
        GameApp::setPopupFactory(GameApp::PopupSelectPlayer, [this](int arg) -> PopBox* {
            shelltest::ProbeBox* box = shelltest::ProbeBox::create(GameApp::PopupSelectPlayer, arg);
            probes.emplace_back(box);
            return box;
        });
        handler->setCommandObserver([this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) {
            requests.push_back(c->GetRequestCode());
            commands.push_back(c);
        });
        record = handler->getKroPlayerInfo();
        player->m_energy = 60;
        player->m_energyMax = 60;
        player->m_finishedGuides.clear();
        handler->setCurrentInstanceKind(0);
        GameAppHooks::get().campaign.create();
    }
    void TearDown() override {
        commands.clear();
        GameAppHooks::get().campaign.destroy();
        NewhandGuideService::destroy();
        GameAppHooks::reset();
        ShellScreenTest::TearDown();
    }
    // The player's reach in the normal campaign; the model is rebuilt.
    void reach(unsigned chapter, unsigned section, unsigned type = 0) {
        record->progressChapter[type] = chapter;
        record->progressSection[type] = section;
        player->m_progressChapter[type] = chapter;
        player->m_progressSection[type] = section;
        GameAppHooks::get().campaign.loadInstances();
    }
    void holdItem(uint32_t id, uint32_t count) {
        record->SetItemCount(tw::Kro::KroPlayerItemTypeItem, id, count, 0);
        BagItems::getInstance()->rebuildFromPlayerInfo();
    }
    template <class C>
    std::vector<C*> sent() const {
        std::vector<C*> out;
        for (const auto& c : commands)
            if (auto* typed = dynamic_cast<C*>(c.Get())) out.push_back(typed);
        return out;
    }
    // A service event as the network handler puts it on the bus.
    void broadcast(tw::Kro::KroNetworkServiceEvent& event) {
        UpdateTypeNetworkEventHandValue value(event.type, &event);
        SystemUpdateDispatcher::getInstance()->dispatchListener(value);
    }
    // Sending without a login puts up the "log in again" tip; the tests look past it.
    void closeTips() {
        while (MessageTipBox* box = messageBox()) {
            box->close(true);
            engine->step(1);
        }
    }
    std::vector<shelltest::ProbeBox*> teamSelections() const {
        std::vector<shelltest::ProbeBox*> out;
        for (shelltest::ProbeBox* p : shownProbes())
            if (p->m_kind == GameApp::PopupSelectPlayer) out.push_back(p);
        return out;
    }

    tw::Kro::KroPlayerInfo* record = nullptr;
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> commands;
};

}  // namespace campaigntest
