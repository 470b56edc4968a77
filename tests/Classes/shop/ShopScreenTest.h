// The shop screens on GameApp over the sample world's package and tables: the shell's probe
// popups for every other kind, the shop subsystem's own factories installed, the commands the
// screens send kept whole, and answers handed to the network handler as the service gives them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shop/ShopScreens.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/test/TopPopup.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace shoptest {

using QuietService = shelltest::QuietService;

class ShopScreenTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        registerShopScreens();
        handler->setCommandObserver([this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) {
            requests.push_back(c->GetRequestCode());
            commands.push_back(c);
        });
        handler->getKroNetworkService()->SetProtocolHandler(&quiet);
        scene = engine->runningScene() ? engine->runningScene() : engine->runScene();
        info = handler->getKroPlayerInfo();
    }
    void TearDown() override {
        handler->getKroNetworkService()->SetProtocolHandler(handler);
        commands.clear();
        ShellScreenTest::TearDown();
    }

    // The last command of that type, or null.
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
    // An answer as the service hands it to the handler: success unless a result is given.
    void answer(tw::Kro::KroNetworkServiceEvent& event, tw::Kro::KroGameServerCommand* payload = nullptr,
                int result = 0) {
        event.result = result;
        event.payload = payload;
        handler->HandleServiceEvent(event);
        engine->step(1);
    }
    // The popup of that class standing on the running scene (the last one), or null.
    template <class P>
    P* popup() const {
        return eng::test::topPopup<P>();
    }
    // Lets a popup finish its enter animation.
    template <class P>
    P* standing() {
        P* p = nullptr;
        runUntil([&] { return (p = popup<P>()) && p->isPopboxEnterTransitionDidFinish(); }, 120);
        return p;
    }
    std::string text(eng::Node* root, const std::string& name) { return NamedWidgets::getText(root, name); }
    // Whether a text of the subtree reads exactly so.
    static bool hasText(eng::Node* root, const std::string& wanted) {
        if (!root) return false;
        if (auto* t = dynamic_cast<eng::ui::Text*>(root))
            if (t->getString() == wanted) return true;
        for (eng::Node* child : root->getChildren())
            if (hasText(child, wanted)) return true;
        return false;
    }
    // A request the test leaves unanswered: its waiting layer goes, as a failure answer would take it.
    void noAnswer() {
        app->showWaiting(false, 1.0f);
        engine->step(1);
    }
    struct Toast {
        std::string text;
        unsigned duration = 0;
    };
    Toast toast() {
        engine->step(1);
        ToastMessageLayer* layer = app->getCurToast();
        auto* item = layer ? dynamic_cast<ShowMessageItem*>(layer->getUserObject()) : nullptr;
        return item ? Toast{item->getText(), item->getDuration()} : Toast{};
    }

    QuietService quiet;
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> commands;
    eng::Scene* scene = nullptr;
    tw::Kro::KroPlayerInfo* info = nullptr;
};

}  // namespace shoptest
