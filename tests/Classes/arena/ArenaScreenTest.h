// The arena's screens on GameApp over the sample world's package and tables: the arena subsystem
// registered, probe popups for the line-up editor and the shops, every command kept whole, and the
// answers handed to the network handler by the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/arena/ArenaScreens.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/test/TopPopup.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace arenatest {

using ArenaQuietService = shelltest::QuietService;

class ArenaScreenTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        if (CommonUIS* common = CommonUIS::getInstance())
            if (!common->isLoaded()) common->loadRes();
        GameApp::setPopupFactory(GameApp::PopupSelectPlayer, [this](int arg) -> PopBox* {
            shelltest::ProbeBox* box = shelltest::ProbeBox::create(GameApp::PopupSelectPlayer, arg);
            probes.emplace_back(box);
            return box;
        });
        registerArenaScreens();
        // The card overview belongs to the hero screens: here its lists are kept.
        GameAppHooks::get().views.showActionCardLists = [this](const std::vector<unsigned>& first,
                                                               const std::vector<unsigned>& second) {
            shownCards = {first, second};
        };
        handler->setApp(nullptr);
        handler->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) { commands.push_back(c); });
        handler->getKroNetworkService()->SetProtocolHandler(&quiet);
        scene = engine->runningScene() ? engine->runningScene() : engine->runScene();
    }
    void TearDown() override {
        GameAppHooks::get().views.showActionCardLists = nullptr;
        handler->getKroNetworkService()->SetProtocolHandler(handler);
        handler->setApp(app);
        commands.clear();
        shown.clear();
        ShellScreenTest::TearDown();
    }
    void deliver(tw::Kro::KroNetworkServiceEvent& event) {
        handler->HandleServiceEvent(event);
        engine->step(1);
    }
    template <class C>
    std::vector<C*> sent() const {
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
        runUntil([&] { return (p = popup<P>()) && p->isPopboxEnterTransitionDidFinish(); }, 120);
        return p;
    }
    void show(PopBox* box, bool animate = true) {
        ASSERT_NE(box, nullptr);
        // Held, so that a test may still ask whether it closed.
        shown.push_back(eng::RefPtr<PopBox>(box));
        app->showPopBox(box, animate);
        runUntil([box] { return box->isPopboxEnterTransitionDidFinish(); }, 60);
    }
    std::string text(eng::Node* root, const std::string& name) { return NamedWidgets::getText(root, name); }
    bool visible(eng::Node* root, const std::string& name) {
        eng::ui::Widget* w = eng::ui::Helper::seekWidgetByName(dynamic_cast<eng::ui::Widget*>(root), name);
        if (!w) {
            for (eng::Node* child : root->getChildren())
                if (auto* cw = dynamic_cast<eng::ui::Widget*>(child))
                    if ((w = eng::ui::Helper::seekWidgetByName(cw, name))) break;
        }
        return w && w->isVisible();
    }
    // The toast on screen, which then ends so that the next one can show.
    std::string toast() {
        engine->step(1);
        ToastMessageLayer* layer = app->getCurToast();
        auto* item = layer ? dynamic_cast<ShowMessageItem*>(layer->getUserObject()) : nullptr;
        std::string shown = item ? item->getText() : std::string();
        if (layer) app->curMessageShowOver();
        return shown;
    }
    bool closed(PopBox* box) {
        eng::RefPtr<PopBox> held(box);
        return runUntil([&held] { return held->getParent() == nullptr; }, 60);
    }
    std::vector<shelltest::ProbeBox*> probesOf(int kind) {
        std::vector<shelltest::ProbeBox*> out;
        for (shelltest::ProbeBox* p : shownProbes())
            if (p->m_kind == kind) out.push_back(p);
        return out;
    }

    ArenaQuietService quiet;
    std::vector<eng::RefPtr<PopBox>> shown;
    eng::Scene* scene = nullptr;
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> commands;
    // The two lists of the last card overview asked for (none yet: empty).
    std::vector<std::vector<unsigned>> shownCards;
};

}  // namespace arenatest
