/*
 * Wraps the tip widget that KroUI makes for an item in a popup and centres it by normalized
 * position. If no tip can be made, init fails and create returns null; a null text becomes empty.
 */
#include "Classes/ui/popups/ItemTipPopBox.h"

#include "Classes/ui/KroUI.h"

ItemTipPopBox* ItemTipPopBox::create(ItemValue* item, const char* text) {
    auto* box = new ItemTipPopBox();
    if (!box->init(item, text)) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool ItemTipPopBox::init(ItemValue* item, const char* text) {
    if (!PopBox::init()) return false;
    eng::ui::Widget* tip = KroUI::createItemTip(item, text ? text : "");
    if (!tip) return false;
    tip->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    tip->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    addChild(tip);
    addTouchEventListener(tip, tip);
    return true;
}
