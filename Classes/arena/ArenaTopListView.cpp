/*
 * Shows the ladder kept by the network handler as a scrolling list of rows cloned from layout
 * templates. init loads the layout, takes the templates out of the list and subscribes to the rank
 * list event. The request goes out once the popup has finished entering, and its answer comes back
 * through the bus to onUpdate, which rebuilds the rows. No ladder data is stored here:
 * createListItem and onSelected both read the handler's list again and check the index against its
 * present size.
 */
#include "Classes/arena/ArenaTopListView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/arena/ArenaLineUpIcons.h"
#include "Classes/arena/ArenaPlayerInfoView.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/text/ShownText.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
const char* const kTemplateNames[ArenaTopListView::kTemplates] = {"Image_top_0", "Image_top_1", "Image_top_2",
                                                                  "Image_top_other"};
// Also the index of the shared template: kTemplateNames[3] serves the rows below the top three.
constexpr unsigned kTopRows = 3;
constexpr size_t kMostShownDefenders = 4;
}  // namespace

ArenaTopListView* ArenaTopListView::create() {
    auto* view = new ArenaTopListView();
    // A failed init deletes the view directly, because it has not been given to the autorelease
    // pool yet.
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ArenaTopListView::init() {
    if (!PopBox::init()) return false;
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    setName("ArenaTopListView");
    m_list = dynamic_cast<eng::ui::ListView*>(Helper::seekWidgetByName(root, "ListView_13"));
    if (m_list) {
        if (ScrollBar* bar = ScrollBar::create(m_list)) bar->setOverMaskTexture("common/zhezhao-2.png");
        m_list->addEventListener([this](eng::Ref*, eng::ui::ListView::EventType type) {
            if (type == eng::ui::ListView::EventType::ON_SELECTED_ITEM_END && m_list)
                onSelected(static_cast<long>(m_list->getCurSelectedIndex()));
        });
    }
    for (int i = 0; i < kTemplates; ++i) {
        m_templates[i] = Helper::seekWidgetByName(root, kTemplateNames[i]);
        // Templates stay hidden, and createListItem makes its clone visible again.
        if (m_templates[i]) m_templates[i]->setVisible(false);
        // A template that is a list item has to leave the list, or it would count as a row and
        // shift the selected index. The reference in m_templates keeps it alive after the removal.
        if (m_templates[i] && m_list && m_templates[i]->getParent() == m_list)
            m_list->removeItem(m_list->getIndex(m_templates[i].get()));
    }
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_2"));
    if (Widget* close = Helper::seekWidgetByName(root, "Button_close")) registerBtnClose(close);
    // The bus gets this view as a plain pointer and the callback casts it back, so the destructor
    // has to unsubscribe before the view is gone.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, Ev::EventTypePvpRankingGetRankList, [](void* target, UpdateListenerEvent& e) {
            static_cast<ArenaTopListView*>(target)->onUpdate(e);
        });
    return true;
}

ArenaTopListView::~ArenaTopListView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void ArenaTopListView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    if (KroNetworkHandler* net = ArenaPopups::net()) net->onReqPvpRankingGetRankList();
}

// Rebuilds the whole list from the handler's ladder. Clearing it first keeps a second answer from
// appending the same players again.
void ArenaTopListView::onUpdate(UpdateListenerEvent&) {
    KroNetworkHandler* net = ArenaPopups::net();
    if (!m_list || !net) return;
    m_list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    m_list->removeAllItems();
    for (unsigned i = 0; i < net->getArenaRankList().size(); ++i)
        if (Widget* row = createListItem(i)) m_list->pushBackCustomItem(row);
}

Widget* ArenaTopListView::createListItem(unsigned index) {
    KroNetworkHandler* net = ArenaPopups::net();
    if (!net || index >= net->getArenaRankList().size()) return nullptr;
    const tw::Kro::KroPvpPlayerInfo* p = net->getArenaRankList()[index].Get();
    // Indexes 0, 1 and 2 pick their own template and later ones share the last: index 7 gives
    // m_templates[3].
    Widget* model = m_templates[index < kTopRows ? index : kTopRows].get();
    if (!p || !model) return nullptr;
    Widget* row = model->clone();
    row->setVisible(true);
    row->setTag(static_cast<int>(index));
    row->setTouchEnabled(true);
    if (Widget* holder = Helper::seekWidgetByName(row, "Image_head"))
        if (Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(p->head), 1.0f, 0)) {
            // The head must not take the touch itself, so that a tap on it still selects the row.
            head->setTouchEnabled(false);
            holder->addChild(head, 100);
        }
    NamedWidgets::setText(row, "Label_name", ShownText::cut(p->name.c_str(), ShownText::kName));
    // Levels count from 0, so a stored level of 0 is shown as "Lv.1".
    NamedWidgets::setText(row, "Label_lv", "Lv." + std::to_string(p->level + 1));
    NamedWidgets::setText(row, "Label_power", std::to_string(p->figure1));
    NamedWidgets::setText(row, "Label_power_0", std::to_string(p->figure2));
    // No guild writes nothing, not a lone dash.
    NamedWidgets::setText(row, "Label_shetuan",
                          p->guildName.Length() > 0
                              ? "-" + ShownText::cut(p->guildName.c_str(), ShownText::kName)
                              : std::string());
    if (index < kTopRows) {
        // The line-up is drawn for one to four defenders; an empty or longer team leaves the
        // template's pictures as they are.
        if (!p->team.empty() && p->team.size() <= kMostShownDefenders)
            ArenaLineUpIcons::place(row, "Image_p", p->team);
    } else {
        // Ranks count from 0 as well. Widening before the addition keeps the largest 32-bit rank
        // from wrapping to 0.
        NamedWidgets::setText(row, "BitmapLabel_top", std::to_string(static_cast<uint64_t>(p->rank) + 1));
    }
    return row;
}

void ArenaTopListView::onSelected(long index) {
    KroNetworkHandler* net = ArenaPopups::net();
    // The index comes from the list widget while the ladder belongs to the handler, so it is
    // checked against the current ladder before use.
    if (!net || index < 0 || static_cast<size_t>(index) >= net->getArenaRankList().size()) return;
    ArenaPopups::show(ArenaPlayerInfoView::create(net->getArenaRankList()[static_cast<size_t>(index)]), true);
}
