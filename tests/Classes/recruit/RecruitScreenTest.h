// The recruitment screens on GameApp over the sample world's package and tables: the bar
// installed by the subsystem's registration, probe popups for the other kinds, the answers handed
// to the network handler by the test, and every command the screens send kept whole.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/recruit/HerosBarView.h"
#include "Classes/recruit/RecruitScreens.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/test/TopPopup.h"
#include "platform/engine/ui/Helper.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace recruittest {

using RecruitQuietService = shelltest::QuietService;

// Builds one entry of the roulette list. The single price argument fills two fields, wordA as
// given and price at nine times that, so 100 gives wordA 100 and price 900. The other values are
// fixed so that tests differ only in what they pass.
inline tw::Kro::KroRouletteData Roulette(uint32_t id, uint16_t freeLeft, uint32_t price,
                                         uint16_t drawMark = 1, uint8_t locked = 0) {
    tw::Kro::KroRouletteData r;
    r.rouletteType = id;
    r.freeCount = freeLeft;
    r.shortB = 5;
    r.wordA = price;
    r.price = price * 9;
    r.shortD = drawMark;
    r.byteA = locked;
    r.countdown = 3600;
    r.ids = {3, 4, 5};
    return r;
}

class RecruitScreenTest : public shelltest::ShellScreenTest {
  protected:
    // The base fixture comes first because it provides the handler used below. The observer keeps
    // a reference to each command, and the service's protocol handler becomes quiet, so tests
    // deliver replies to the real handler themselves through answer().
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        if (CommonUIS* common = CommonUIS::getInstance())
            if (!common->isLoaded()) common->loadRes();
        registerRecruitScreens();
        handler->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) { commands.push_back(c); });
        handler->getKroNetworkService()->SetProtocolHandler(&quiet);
        info = handler->getKroPlayerInfo();
    }
    void TearDown() override {
        // The handler goes back before quiet, a member of this fixture, is destroyed; otherwise
        // the service would be left pointing at a dead object.
        handler->getKroNetworkService()->SetProtocolHandler(handler);
        commands.clear();
        ShellScreenTest::TearDown();
    }
    // Hands the event straight to the handler, then hides the waiting display and steps the engine
    // once so that the screens can react before the test looks at them.
    void answer(tw::Kro::KroNetworkServiceEvent& event, int result = 0) {
        event.result = result;
        handler->HandleServiceEvent(event);
        app->showWaiting(false, 1.0f);
        engine->step(1);
    }
    void answerList(const std::vector<tw::Kro::KroRouletteData>& list) {
        tw::Kro::KroGetRouletteListEvent e;
        e.roulettes = list;
        answer(e);
    }
    void answerDraw(uint32_t id, std::vector<tw::Kro::KroMailAttachment> rewards, uint16_t drawMark = 1,
                    std::vector<bool> newFlags = {}) {
        tw::Kro::KroRouletteEvent e;
        e.playType = id;
        e.playShort = 0;
        e.playTime = 7200;
        e.playTail = drawMark;
        e.rewards = std::move(rewards);
        // The count comes from e.rewards because the parameter has already been moved from. With
        // no flags given, every reward counts as new.
        e.newFlags = newFlags.empty() ? std::vector<bool>(e.rewards.size(), true) : std::move(newFlags);
        answer(e);
    }
    HerosBarView* openBar() {
        enterMainCity();
        EXPECT_TRUE(app->jumpView(PlayerDatas::ViewHeroBar, false, false));
        return standing<HerosBarView>();
    }
    template <class C>
    std::vector<C*> sent() const {
        // The pointers are borrowed from commands and stay valid only while it holds its
        // references. The order of sending is kept.
        std::vector<C*> out;
        for (const auto& c : commands)
            if (auto* x = dynamic_cast<C*>(c.Get())) out.push_back(x);
        return out;
    }
    template <class P>
    P* popup() const {
        return eng::test::topPopup<P>();
    }
    template <class P>
    P* standing() {
        P* p = nullptr;
        // Each poll looks the popup up again. If the limit runs out, the result is what the last
        // poll found, possibly null.
        runUntil([&] { return (p = popup<P>()) && p->isPopboxEnterTransitionDidFinish(); }, 120);
        return p;
    }
    eng::ui::Widget* widget(eng::Node* root, const std::string& name) {
        // Only children that are widgets are searched, in child order, and the first match wins.
        for (eng::Node* child : root->getChildren())
            if (auto* w = dynamic_cast<eng::ui::Widget*>(child))
                if (eng::ui::Widget* found = eng::ui::Helper::seekWidgetByName(w, name)) return found;
        return nullptr;
    }

    bool visible(eng::Node* root, const std::string& name) {
        eng::ui::Widget* w = widget(root, name);
        if (!w) {
            ADD_FAILURE() << "no widget " << name;
            return false;
        }
        // One hidden ancestor is enough to hide the widget. The walk stops below root, so root's
        // own visibility does not count.
        for (eng::Node* n = w; n && n != root; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    }
    RecruitQuietService quiet;
    tw::Kro::KroPlayerInfo* info = nullptr;
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> commands;
};

}  // namespace recruittest
