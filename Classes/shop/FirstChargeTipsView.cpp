/*
 * Shows the recharge prompt and takes part in the newcomer guide. init() builds the layout and
 * registers onStep() with the guide; when the guide offers step kStepAnyPlace, onStep() lays a
 * touch layer over the prompt. That layer and the recharge button share onButtonTouchEvent(),
 * which tells them apart by widget name.
 */
#include "Classes/shop/FirstChargeTipsView.h"

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;

FirstChargeTipsView* FirstChargeTipsView::create() {
    auto* view = new FirstChargeTipsView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool FirstChargeTipsView::init() {
    if (!PopBox::init()) return false;
    setName("FirstChargeTipsView");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    if (Widget* recharge = Helper::seekWidgetByName(m_root, "Button_chongzhi"))
        recharge->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_di"));
    // Registered under this, the key the destructor uses to remove it; the second callback
    // captures this and must not be called after destruction.
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flagged) { return onStep(step, flagged); });
    return true;
}

FirstChargeTipsView::~FirstChargeTipsView() {
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

void FirstChargeTipsView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    // Only a finished tap counts; the press, move and cancel events of the same touch are ignored.
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    if (widget->getName() == "Button_chongzhi") {
        GameApp::getInstance()->jumpView(PlayerDatas::ViewVip, false, false);
    } else if (widget->getName() == "click_any_place") {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepAnyPlace, 1);
        widget->removeFromParent();
    }
}

bool FirstChargeTipsView::onStep(GuideStep* step, bool flagged) {
    UiGuide* guide = UiGuide::get();
    if (!guide || flagged || guide->getStepType(step) != kStepAnyPlace || !m_root) return false;
    // A transparent layer over the prompt takes the one tap the step waits for.
    Widget* anyPlace = Widget::create();
    // The shared touch handler recognises the layer by this name, so the two strings must stay
    // equal.
    anyPlace->setName("click_any_place");
    anyPlace->setContentSize(m_root->getContentSize());
    anyPlace->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Together with the centre anchor this covers the prompt exactly: for a 600 by 400 root the
    // layer sits at (300, 200) and reaches all four edges.
    anyPlace->setPosition(eng::Vec2(m_root->getContentSize().width / 2, m_root->getContentSize().height / 2));
    anyPlace->setTouchEnabled(true);
    anyPlace->addTouchEventListener(
        [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    m_root->addChild(anyPlace, kAnyPlaceZ);
    guide->showStep(step, anyPlace);
    return true;
}
