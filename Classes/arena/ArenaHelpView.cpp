/*
 * Builds the help page from its layout and leaves closing to the touch handling of the popup base
 * class.
 */
#include "Classes/arena/ArenaHelpView.h"

#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;

ArenaHelpView* ArenaHelpView::create() {
    auto* view = new ArenaHelpView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ArenaHelpView::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    // Without a widget as the layout's root init() fails, and create() then deletes the view and
    // answers null.
    if (!m_root) return false;
    addChild(m_root);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_2"));
    // A layout without this button still opens.
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_3")) registerBtnClose(close);
    return true;
}
