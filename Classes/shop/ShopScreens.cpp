/*
 * Fills the shell's popup slots with functions that create their popup on demand, so the shell can
 * open these screens without naming their classes.
 */
#include "Classes/shop/ShopScreens.h"

#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shop/FirstChargeTipsView.h"
#include "Classes/shop/MissionListPopBox.h"
#include "Classes/shop/PurchasePopBox.h"
#include "Classes/shop/ShopCatalog.h"
#include "Classes/shop/SignView.h"
#include "Classes/shop/StoreView.h"
#include "Classes/shop/VipView.h"

void registerShopScreens() {
    GameApp::setPopupFactory(GameApp::PopupStore, [](int kind) -> PopBox* {
        // The cast to StoreType below checks nothing, so numbers outside 0 to 7 are turned away
        // here.
        if (kind < 0 || static_cast<unsigned>(kind) >= ShopCatalog::KindCount) return nullptr;
        return StoreView::create(static_cast<StoreView::StoreType>(kind));
    });
    GameApp::setPopupFactory(GameApp::PopupMissionList, [](int kind) -> PopBox* {
        // 1 asks for the daily missions; every other number, even a negative one, gives the main
        // ones.
        return MissionListPopBox::create(kind == 1 ? MissionListPopBox::TypeDaily
                                                   : MissionListPopBox::TypeMain);
    });
    GameApp::setPopupFactory(GameApp::PopupSign, [](int) -> PopBox* { return SignView::create(); });
    GameApp::setPopupFactory(GameApp::PopupPurchaseGolds,
                             [](int) -> PopBox* { return PurchaseGoldsPopBox::create(); });
    GameApp::setPopupFactory(GameApp::PopupPurchaseEnergy,
                             [](int) -> PopBox* { return PurchaseEnergyPopBox::create(); });
    GameApp::setPopupFactory(GameApp::PopupVip, [](int) -> PopBox* { return VipView::create(); });
    GameApp::setPopupFactory(GameApp::PopupFirstChargeTips,
                             [](int) -> PopBox* { return FirstChargeTipsView::create(); });
    // The flag is read at each call of the hook, not copied now, so the shell sees its present
    // value.
    GameAppHooks::get().views.vipViewOpen = [] { return VipView::m_bInit; };
}
