/*
 * Holds the two VIP tabs and keeps one of them on screen. selectType makes a tab at its first
 * selection and reloads it at later ones, while the references in m_intro and m_recharge keep the
 * hidden tab alive outside the tree.
 */
#include "Classes/shop/VipView.h"

#include "Classes/shop/VipIntroView.h"
#include "Classes/shop/VipRechargeView.h"

// One flag for the whole class: init sets it and the destructor clears it, even when create
// deletes a popup whose init failed.
bool VipView::m_bInit = false;

namespace {
constexpr int kShownZ = 10;
constexpr int kHiddenZ = 5;
}  // namespace

VipView* VipView::create() {
    auto* view = new VipView();
    if (!view->init(0)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool VipView::init(int) {
    if (!PopBox::init()) return false;
    m_bInit = true;
    setName("VipView");
    // Always the recharge tab first, whatever was asked.
    selectType(TabRecharge);
    return getTab(TabRecharge) != nullptr;
}

VipView::~VipView() {
    m_intro = nullptr;
    m_recharge = nullptr;
    m_bInit = false;
}

VipBaseView* VipView::getTab(int tab) const { return tab == TabIntro ? m_intro.get() : m_recharge.get(); }

void VipView::selectType(int tab) {
    if ((tab != TabIntro && tab != TabRecharge) || tab == m_shown) return;
    eng::RefPtr<VipBaseView>& view = tab == TabIntro ? m_intro : m_recharge;
    if (view) {
        view->reLoad();
    } else {
        view = tab == TabIntro ? static_cast<VipBaseView*>(VipIntroView::create(this))
                               : static_cast<VipBaseView*>(VipRechargeView::create(this));
        // m_shown is still unchanged here, so the former tab stays in place.
        if (!view) return;
    }
    addChild(view.get(), kShownZ);
    m_shown = tab;
    eng::RefPtr<VipBaseView>& other = tab == TabIntro ? m_recharge : m_intro;
    if (other && other->getParent()) {
        other->setLocalZOrder(kHiddenZ);
        other->removeFromParent();  // kept for its next selection
    }
}
