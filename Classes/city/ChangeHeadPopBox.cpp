/*
 * Builds the head-picking popup and turns a press on a head into a request to the server. Setup
 * fills a list with two captioned grids, one for the default heads and one for the owned heroes,
 * and subscribes to player updates. The list stays outside the node tree until the enter
 * transition has finished. Each cell carries a numeric tag that leads back to its head id when
 * pressed. A press only sends the request; the popup closes when the player update event arrives.
 */
#include "Classes/city/ChangeHeadPopBox.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/list/FTableView.h"
#include "framework/core/Log.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"

// Cells store a position in this table, not the id: tag 1000 stands for 59 and tag 1014 for 85.
// The grid and headOfTag both read the table, so reordering it moves the cells but keeps each
// picture paired with the id that is sent.
const int ChangeHeadPopBox::g_iDeafultHeadId[kDefaultHeadCount] = {59, 62, 65, 70, 71, 72, 73, 74,
                                                                   75, 77, 78, 79, 81, 83, 85};

ChangeHeadPopBox* ChangeHeadPopBox::create() {
    auto* box = new ChangeHeadPopBox();
    if (!box->init()) {
        // The box has not been handed to autorelease yet, so a plain delete is right here; after
        // line-up with the pool it would be freed twice.
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

ChangeHeadPopBox::~ChangeHeadPopBox() {
    // The callback given to the bus captures this, so it has to be gone before the object is. The
    // lookup can yield null, in which case there is nothing to unregister from.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

bool ChangeHeadPopBox::init() {
    if (!PopBox::init()) return false;
    setName("ChangeHeadPopBox");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    eng::ui::Widget* panel = CityWidgets::seek(m_root, "Panel_26");
    eng::ui::Widget* cell = CityWidgets::seek(m_root, "Image_8");
    eng::ui::Widget* heroLabel = CityWidgets::seek(m_root, "Label_hero");
    eng::ui::Widget* baseLabel = CityWidgets::seek(m_root, "Label_jichutouxiang");
    eng::ui::Widget* band = CityWidgets::seek(m_root, "Image_guangdai1");
    // All five widgets are required before anything is moved or cloned. makeGrid looks up Panel_26
    // and Image_8 again and uses them without a check, relying on this one.
    if (!panel || !cell || !heroLabel || !baseLabel || !band) return false;
    // The list has no parent until the transition ends, so the reference in m_list is what keeps
    // it alive meanwhile.
    m_list = FTableView::create();
    m_list->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    m_list->setSizeType(eng::ui::Widget::SizeType::PERCENT);
    m_list->setSizePercent(eng::Vec2(1, 1));
    m_list->setContentSize(panel->getContentSize());
    m_list->setClippingEnabled(true);
    const float width = panel->getContentSize().width;
    // A column is a fifth of the panel's width, whatever the width of the cell picture: a panel
    // 600 wide gives columns of 120. The extra 16 is the vertical gap between rows.
    m_cell = eng::Size(width / kColumns, cell->getContentSize().height + 16);

    auto labelRow = [width](eng::ui::Widget* label) {
        eng::ui::Layout* row = eng::ui::Layout::create();
        // With the label's lower left corner at (10, 10), the extra 20 leaves a margin of 10 below
        // it and 10 above.
        row->setContentSize(eng::Size(width, label->getContentSize().height + 20));
        label->removeFromParent();
        label->setAnchorPoint(eng::Vec2(0, 0));
        label->setPosition(eng::Vec2(10, 10));
        row->addChild(label);
        return row;
    };
    std::vector<unsigned> defaults(g_iDeafultHeadId, g_iDeafultHeadId + kDefaultHeadCount);
    // labelRow takes each label out of its parent before adding it to the new row. Without these
    // references that removal could drop the last one and destroy the label in between.
    eng::RefPtr<eng::ui::Widget> heroKeep(heroLabel);
    eng::RefPtr<eng::ui::Widget> baseKeep(baseLabel);
    m_list->pushBackCustomItem(labelRow(heroLabel));
    m_list->pushBackCustomItem(makeGrid(defaults, kDefaultTag, band));
    m_list->pushBackCustomItem(labelRow(baseLabel));
    Characters::List owned;
    if (Characters* roster = Characters::getInstance()) roster->getHasCharacters(owned, -2);
    // Null entries are skipped, so m_heroHeads has no gaps. It must be complete before makeGrid
    // runs and keep its order afterwards, because the hero tags are positions in it.
    for (const auto& hero : owned)
        if (hero) m_heroHeads.push_back(hero->m_heroId);
    m_list->pushBackCustomItem(makeGrid(m_heroHeads, kHeroTag, band));
    cell->setVisible(false);

    // The handler does not read the event, so each player update of this type has the same effect.
    // The owner is refreshed before close, while this popup and its stored callback certainly
    // still exist; the callback is tested first because calling an empty std::function throws.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, tw::Kro::KroNetworkServiceEvent::EventTypePlayerUpdateData,
                         [this](void*, UpdateListenerEvent&) {
                             PlayerDatas* p = PlayerDatas::getInstance();
                             tw::Log("MainMenuLayer update event id %d",
                                     p ? static_cast<int>(p->m_headId) : 0);
                             if (m_refreshOwner) m_refreshOwner();
                             close(false);
                         });
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_dakuang"));
    return true;
}

// Returns one list row holding a centred grid, with the cell for heads[k] tagged firstTag + k. An
// empty list of heads gives a row of height zero without cells.
eng::ui::Widget* ChangeHeadPopBox::makeGrid(const std::vector<unsigned>& heads, int firstTag,
                                            eng::ui::Widget* band) {
    eng::ui::Widget* model = CityWidgets::seek(m_root, "Image_8");
    const float width = m_cell.width * kColumns;
    // Rounds up, so a partly filled last row still gets its height: 15 heads make 19 / 5 = 3 rows,
    // 16 make 20 / 5 = 4.
    const int rows = static_cast<int>((heads.size() + kColumns - 1) / kColumns);
    const float height = m_cell.height * rows;
    eng::ui::Layout* item = eng::ui::Layout::create();
    item->setContentSize(eng::Size(CityWidgets::seek(m_root, "Panel_26")->getContentSize().width, height));
    eng::ui::Layout* grid = eng::ui::Layout::create();
    grid->setContentSize(eng::Size(width, height));
    grid->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    grid->setPosition(eng::Vec2(item->getContentSize().width * 0.5f, 0));
    // The backing strip is a copy because both grids need their own, stretched to the grid's size.
    // The cells are added with order 2 and so are drawn above it.
    if (eng::ui::Widget* back = band->clone()) {
        back->setVisible(true);
        back->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        back->setPosition(eng::Vec2(width * 0.5f, height * 0.5f));
        back->setContentSize(eng::Size(width, height));
        grid->addChild(back);
    }
    for (size_t k = 0; k < heads.size(); ++k) {
        eng::ui::Widget* cell = model->clone();
        cell->setVisible(true);
        cell->setTouchEnabled(true);
        const int tag = firstTag + static_cast<int>(k);
        cell->setTag(tag);
        cell->setName("head_" + std::to_string(tag));
        if (eng::ui::Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(heads[k]), 0.9f, 0)) {
            // The picture lies on top of the cell and would otherwise take the touch meant for it.
            head->setTouchEnabled(false);
            head->setPosition(
                eng::Vec2(cell->getContentSize().width * 0.5f, cell->getContentSize().height * 0.5f));
            cell->addChild(head);
        }
        const int column = static_cast<int>(k % kColumns);
        const int row = static_cast<int>(k / kColumns);
        cell->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // Positions are cell centres and y grows upwards, so the row is subtracted from the height
        // to put the first head at the top. With three rows of height 100, row 0 sits at 250 and
        // row 2 at 50.
        cell->setPosition(eng::Vec2(m_cell.width * (column + 0.5f), height - m_cell.height * (row + 0.5f)));
        // The tag is captured by value because the callback runs long after the loop variable is
        // gone. Only a completed press counts; the begin, move and cancel events are ignored.
        cell->addTouchEventListener([this, tag](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) onHeadPressed(tag);
        });
        grid->addChild(cell, 2);
    }
    item->addChild(grid, 2);
    return item;
}

void ChangeHeadPopBox::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    eng::ui::Widget* panel = CityWidgets::seek(m_root, "Panel_26");
    // The parent test keeps a repeated call from adding the list a second time.
    if (panel && m_list && !m_list->getParent()) panel->addChild(m_list.get());
}

unsigned ChangeHeadPopBox::headOfTag(int tag) const {
    if (tag >= kDefaultTag && tag < kDefaultTag + kDefaultHeadCount)
        return static_cast<unsigned>(g_iDeafultHeadId[tag - kDefaultTag]);
    // A tag below the hero range gets the index one past the end, which the next test turns into
    // 0, as it does for a hero tag beyond the list. With three heroes, 10002 gives the third and
    // 10003 gives 0.
    const size_t index = tag >= kHeroTag ? static_cast<size_t>(tag - kHeroTag) : m_heroHeads.size();
    return index < m_heroHeads.size() ? m_heroHeads[index] : 0;
}

void ChangeHeadPopBox::onHeadPressed(int tag) {
    const unsigned head = headOfTag(tag);
    PlayerDatas* p = PlayerDatas::getInstance();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // Only the name is compared: choosing the current head sends anyway.
    if (head == 0 || !p || !handler) return;
    handler->onReqUpdatePlayerData(head, p->m_name);
}
