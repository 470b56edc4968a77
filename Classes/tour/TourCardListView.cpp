/*
 * Fills a scrolling grid with one cell for each record of the chance card table and enlarges the
 * picture of a tapped cell. While the view is set up, a template cell of the layout is cloned per
 * record; the grid's listener then turns a finished tap into the selected cell. The cell's picture
 * is hidden and a named copy of it grows above a dark layer, with an invisible touch catcher on
 * top. The next tap on the catcher plays the way back. The name of the copy doubles as the mark
 * that an enlargement is still under way.
 */
#include "Classes/tour/TourCardListView.h"

#include "Classes/data/ChanceCardData.h"
#include "Classes/data/Tools.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;

// Callers must check for null: a view whose init fails is deleted here. A good one is
// autoreleased, so it has to be added to a parent or retained to stay alive.
TourCardListView* TourCardListView::create() {
    auto* view = new TourCardListView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool TourCardListView::init() {
    if (!PopBox::init()) return false;
    setName("TourCarListView");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    m_frame = Helper::seekWidgetByName(m_root, "Image_dakuang_0");
    Widget* panel = Helper::seekWidgetByName(m_root, "Panel_5");
    Widget* cellTemplate = Helper::seekWidgetByName(m_root, "Panel_51");
    m_grid = FTableView::create();
    if (!panel || !cellTemplate || !m_grid) return false;
    m_grid->setName(kGridName);
    m_grid->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    m_grid->setSizeType(Widget::SizeType::PERCENT);
    m_grid->setSizePercent(eng::Vec2(1.0f, 1.0f));
    m_grid->setBounceEnabled(true);
    m_grid->setClippingEnabled(true);
    m_grid->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    // Three cells stand side by side with two gaps between them, so the spare width is halved: a
    // panel of 620 and cells of 200 leave 20, a margin of 10. A panel too narrow for three cells
    // would give a negative value, which the next line turns into 0.
    const float margin = (panel->getContentSize().width - 3 * cellTemplate->getContentSize().width) / 2;
    m_grid->setItemsMargin(margin > 0 ? margin : 0);
    panel->addChild(m_grid.get());
    ScrollBar::create(m_grid.get());
    m_grid->addEventListener([this](eng::Ref* s, FTableViewEventType t) { onFTableListener(s, t); });
    for (const tw::Ref<ChanceCardData>& card : ChanceCardData::getDatas()) {
        if (!card) continue;
        Widget* cell = cellTemplate->clone();
        cell->setVisible(true);
        cell->setAnchorPoint(eng::Vec2(0, 0));
        cell->setTouchEnabled(true);
        if (auto* image = Helper::seekByName<eng::ui::ImageView*>(cell, "Image_card"))
            image->loadTexture(Tools::getFormatString("icon/jihuika/jihui%u.png", card->m_id));
        m_grid->pushBackCustomItem(cell);
    }
    // Hidden only after the loop; it served as the pattern and must not show beside the grid.
    cellTemplate->setVisible(false);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_kuang"));
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    return true;
}

// Only y changes, to -300, and only once the entry transition is over. The frame is optional,
// unlike the panel and the cell template, without which init fails.
void TourCardListView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    if (m_frame) m_frame->setPosition(eng::Vec2(m_frame->getPosition().x, -300));
}

void TourCardListView::onFTableListener(eng::Ref*, FTableViewEventType type) {
    if (type != FTableViewEventType::ITEM_TOUCH_ENDED) return;
    if (Widget* cell = m_grid->getItem(m_grid->getCurSelectedIndex())) showInfo(cell);
}

void TourCardListView::showInfo(eng::Node* cell) {
    auto* image =
        cell ? Helper::seekByName<eng::ui::ImageView*>(static_cast<Widget*>(cell), "Image_card") : nullptr;
    // The copy keeps its name until the shrinking has ended, so a tap during those last 0.2
    // seconds starts no second enlargement.
    if (!image || m_root->getChildByName(kShownName)) return;
    image->setVisible(false);
    const eng::Size size = m_root->getContentSize();
    eng::LayerColor* shade = eng::LayerColor::create(eng::Color4B(0, 0, 0, 136), size.width, size.height);
    m_root->addChild(shade, kShadeZ);
    Widget* shown = image->clone();
    shown->setName(kShownName);
    shown->setVisible(true);
    // The picture's position counts from its own parent inside the grid. Going through world space
    // gives the same spot in the root's space, wherever the grid is scrolled to, so the copy
    // starts over its original and can return there.
    const eng::Vec2 home =
        m_root->convertToNodeSpace(image->getParent()->convertToWorldSpace(image->getPosition()));
    shown->setPosition(home);
    m_root->addChild(shown, kShownZ);
    shown->runAction(eng::Spawn::create(eng::ScaleTo::create(0.2f, 2.0f),
                                        eng::MoveTo::create(0.2f, eng::Vec2(size.width / 2, size.height / 2)),
                                        nullptr));
    Widget* catcher = Widget::create();
    catcher->setContentSize(size);
    catcher->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    catcher->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    catcher->setTouchEnabled(true);
    catcher->setName("card_catcher");
    // The call-back outlives this method, so it holds a counted reference to the picture in the
    // cell; the dark layer and the copy are plain pointers that rely on the root holding them.
    eng::RefPtr<eng::ui::ImageView> hidden(image);
    catcher->addTouchEventListener([shade, shown, hidden, home](eng::Ref* sender, Widget::TouchEventType t) {
        if (t != Widget::TouchEventType::ENDED) return;
        // The catcher goes last: this call-back belongs to it.
        eng::LayerColor* dark = shade;
        Widget* copy = shown;
        eng::RefPtr<eng::ui::ImageView> original = hidden;
        const eng::Vec2 place = home;
        dark->removeFromParent();
        // The steps run in order: the copy shrinks back, the original reappears beneath it, and
        // only then does the copy go, so the cell is not seen empty in between.
        copy->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.2f, 1.0f), eng::MoveTo::create(0.2f, place), nullptr),
            eng::CallFunc::create([original] { original->setVisible(true); }), eng::RemoveSelf::create(),
            nullptr));
        static_cast<Widget*>(sender)->removeFromParent();
    });
    m_root->addChild(catcher, kCatchZ);
}
