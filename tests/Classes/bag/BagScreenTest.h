// The bag's screens on GameApp over the sample world's package and tables: the bag subsystem's
// scene installed, probe popups for the other subsystems' kinds, entries of our own in the bag,
// and every command the screens send kept whole.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/ItemBase.h"
#include "Classes/bag/BagListView.h"
#include "Classes/bag/BagScreens.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/test/TopPopup.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace bagtest {

using BagQuietService = shelltest::QuietService;

class BagScreenTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        // The icon templates give the grid's cells their size.
        if (CommonUIS* common = CommonUIS::getInstance())
            if (!common->isLoaded()) common->loadRes();
        for (int kind = GameApp::PopupSmithy; kind <= GameApp::PopupItemDetail; ++kind)
            GameApp::setPopupFactory(static_cast<GameApp::PopupKind>(kind), [this, kind](int arg) -> PopBox* {
                shelltest::ProbeBox* box = shelltest::ProbeBox::create(kind, arg);
                probes.emplace_back(box);
                return box;
            });
        registerBagScreens();
        handler->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) { commands.push_back(c); });
        handler->getKroNetworkService()->SetProtocolHandler(&quiet);
        bag = BagItems::getInstance();
        // Only our entries: the tables' own are dropped from the held list.
        std::vector<tw::Ref<ItemValue>> held;
        bag->fliterItems(held, [](ItemValue*) { return true; });
        for (const auto& e : held) bag->removeItem(e.Get());
    }
    void TearDown() override {
        handler->getKroNetworkService()->SetProtocolHandler(handler);
        commands.clear();
        ShellScreenTest::TearDown();
    }

    // The bag's own entry of a table row, held with that count (null when the tables lack it).
    ItemValue* put(uint32_t id, uint32_t main, uint32_t count) {
        ItemValue* v = bag->getItemById(id, main);
        EXPECT_NE(v, nullptr) << "no entry " << id << " of type " << main;
        if (!v) return nullptr;
        v->m_count = count;
        bag->addItem(v);
        return v;
    }
    BagListView* openBag() {
        enterMainCity();
        app->gotoScene(SCENE_BAG, false, false);
        waitForGuard();
        auto* view = dynamic_cast<BagListView*>(GameApp::getTopScene());
        engine->step(5);
        return view;
    }
    // The bag's change code, as the model sends it after an item update.
    void bagChanged() {
        SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateBagChanged);
        engine->step(3);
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
    std::string text(eng::Node* root, const std::string& name) { return NamedWidgets::getText(root, name); }
    eng::ui::Widget* cell(BagListView* view, long i) { return view->getGrid()->getItem(i); }

    BagQuietService quiet;
    BagItems* bag = nullptr;
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> commands;
};

}  // namespace bagtest
