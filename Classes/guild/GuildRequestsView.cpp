/*
 * Shows the guild's join requests page by page and sends the player's decisions. refrush asks for
 * the first page; onUpdate stores the answer in m_requests and calls reLoad, which draws the rows
 * from m_drawFrom on. Presses reach onButton, which sends accept or refuse for one player or
 * refuse for all loaded ones. The list is not edited locally after a decision: the server's option
 * answer triggers a fresh refrush.
 */
#include "Classes/guild/GuildRequestsView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/Tools.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/social/RecordHolder.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;
using Option = tw::Kro::KroGameServerGuildMemberOptionCommand;
using RequestHolder = RecordHolder<tw::Kro::KroGuildMenber>;

constexpr float kHeadScale = 0.8f;

// The row a row button belongs to: held as the button's user object.
class RowLink : public eng::Ref {
  public:
    static RowLink* create(eng::ui::Widget* row) {
        auto* link = new RowLink();
        link->row = row;
        link->autorelease();
        return link;
    }
    // A plain pointer on purpose: the link hangs on a button inside this very row, so a counted
    // reference back would close a cycle and keep the row alive.
    eng::ui::Widget* row = nullptr;
};

// Sends one command for any number of players. An empty list sends nothing, so refusing all
// without loaded requests does not reach the server.
void sendOption(Option::OptionType option, const std::vector<uint32_t>& players) {
    if (players.empty()) return;
    auto* command = new Option(option, GuildNet::guildId());
    command->players = players;
    GuildNet::send(command);
}

}  // namespace

GuildRequestsView* GuildRequestsView::create() {
    auto* view = new GuildRequestsView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Fails, and makes create delete the view, when the layout, the list or the row template is
// missing. reLoad uses the list and the template without checking them, so the first request goes
// out only after that test.
bool GuildRequestsView::init() {
    if (!PopBox::init()) return false;
    setName("GuildRequestsView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_1"));
    eng::ui::Widget* refuseAll = CityWidgets::seek(m_root, "Button_jujue");
    if (refuseAll) {
        refuseAll->addTouchEventListener([this, refuseAll](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(refuseAll);
        });
        refuseAll->setVisible(true);
        refuseAll->setTouchEnabled(true);
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {E::EventTypeGuildRequestsList, E::EventTypeGuildMemberOption});
    }
    m_list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_11"));
    if (eng::ui::Widget* row = CityWidgets::seek(m_root, "Image_kuang_1_0")) {
        m_template = row;
        row->setVisible(false);
    }
    if (!m_list || !m_template) return false;
    refrush();
    return true;
}

GuildRequestsView::~GuildRequestsView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// The rows already drawn stay on screen until the answer arrives; only then does reLoad clear
// them.
void GuildRequestsView::refrush() {
    m_drawFrom = 0;
    GuildNet::send(new tw::Kro::KroGameServerGuildRequestsListCommand(0, kPageSize, GuildNet::guildId()));
}

// Draws the records from m_drawFrom to the end. A start of 0 rebuilds the whole list; with 50
// records held and a page starting at 50, the old rows stay and only the new ones are added.
void GuildRequestsView::reLoad() {
    if (m_drawFrom == 0) m_list->removeAllItems();
    // Made visible for the length of the loop so that the clones start out visible; it is hidden
    // again right after.
    m_template->setVisible(true);
    for (size_t i = m_drawFrom; i < m_requests.size(); ++i) {
        const tw::Ref<tw::Kro::KroGuildMenber>& r = m_requests[i];
        eng::ui::Widget* row = m_template->clone();
        row->setTag(static_cast<int>(i));
        // The tag is the record's index in m_requests.
        row->setUserObject(RequestHolder::create(r));
        if (eng::ui::Widget* holder = CityWidgets::seek(row, "Image_26")) {
            if (eng::ui::Widget* head =
                    KroUI::createPlayerHeadImage(static_cast<int>(r->headId), kHeadScale, 0)) {
                head->setPosition(
                    eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
                holder->addChild(head);
            }
        }
        CityWidgets::setText(row, "Label_27", ShownText::cut(r->name.c_str(), ShownText::kName));
        // Levels are counted from 0 in the record and from 1 on screen: a stored 9 shows as 10.
        CityWidgets::setNumber(row, "Label_29", r->level + 1);
        CityWidgets::setNumber(row, "Label_31", r->value2);
        CityWidgets::setNumber(row, "Label_31_0", r->value1);
        CityWidgets::setText(row, "Label_72", Tools::getDateString(r->lastTime));
        for (const char* name : {"Button_14", "Button_13"}) {
            eng::ui::Widget* b = CityWidgets::seek(row, name);
            if (!b) continue;
            // The button carries its row, from which onButton reads the request record, so a press
            // does not depend on positions in m_requests.
            b->setUserObject(RowLink::create(row));
            b->addTouchEventListener([this, b](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(b);
            });
        }
        m_list->pushBackCustomItem(row);
    }
    m_template->setVisible(false);
    if (eng::ui::Widget* refuseAll = CityWidgets::seek(m_root, "Button_jujue")) {
        // The button for refusing all is offered only while there is a request to refuse; its
        // touch follows its visibility.
        refuseAll->setVisible(!m_requests.empty());
        refuseAll->setTouchEnabled(!m_requests.empty());
    }
}

// Tells the buttons apart by widget name. A row button goes from its RowLink to the row and from
// there to the record held by the row; without a link or a record the press is ignored.
void GuildRequestsView::onButton(eng::ui::Widget* sender) {
    if (!sender) return;
    const std::string& name = sender->getName();
    if (name == "Button_jujue") {
        std::vector<uint32_t> all;
        // Covers the requests loaded so far, which may be fewer than the server holds.
        for (const auto& r : m_requests) all.push_back(r->playerId);
        sendOption(Option::OptionRefuse, all);
        return;
    }
    auto* link = dynamic_cast<RowLink*>(sender->getUserObject());
    tw::Kro::KroGuildMenber* request = link ? RequestHolder::of(link->row) : nullptr;
    if (!request) return;
    if (name == "Button_14") sendOption(Option::OptionAccept, {request->playerId});
    if (name == "Button_13") sendOption(Option::OptionRefuse, {request->playerId});
}

void GuildRequestsView::onUpdate(void*, UpdateListenerEvent& event) {
    if (auto* page = serviceEventAs<tw::Kro::KroGuildRequestsListEvent>(event)) {
        // pageStart serves both as the first index to draw and, at 0, as the sign to start afresh.
        // The appended records are drawn correctly only if a later page starts exactly where
        // m_requests ends.
        m_drawFrom = page->pageStart;
        m_kept = page->totalCount;
        if (m_drawFrom == 0) m_requests.clear();
        m_requests.insert(m_requests.end(), page->requests.begin(), page->requests.end());
        reLoad();
    } else if (event.type == E::EventTypeGuildMemberOption) {
        // An answered decision changes both the requests and possibly the guild's members, so both
        // are asked for again.
        refrush();
        GuildNet::askGuildInfo();
    }
}
