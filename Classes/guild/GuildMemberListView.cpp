/*
 * Shows the guild's members as rows cloned from one layout template, and a popup that changes one
 * member's post or expels them. The list asks the server for its members when it opens and
 * rebuilds every row from each list reply. A row's buttons carry the member's index as their tag,
 * so the rows and m_members must change together. The option popup sends its command and closes;
 * the option event then makes the list ask for the members again. In allot mode a picked player id
 * goes into the network handler before the auction listeners are told.
 */
#include "Classes/guild/GuildMemberListView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/Tools.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;
using Option = tw::Kro::KroGameServerGuildMemberOptionCommand;

constexpr float kHeadScale = 0.8f;
constexpr float kScrollTime = 0.1f;

// The player's own id, or 0 without a handler or a player record. reLoad compares it with each
// member's id to tell the player's own row from the others.
uint32_t ownId() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* record = handler ? handler->getKroPlayerInfo() : nullptr;
    return record ? record->playerId : 0;
}

// Centres the portrait in its frame: child positions count from the holder's corner, so a holder
// 100 wide places it at x 50. A row without the frame, or a head that can't be made, keeps the
// layout's look.
void putHead(eng::Node* row, uint32_t headId) {
    eng::ui::Widget* holder = CityWidgets::seek(row, "Image_26");
    eng::ui::Widget* head =
        holder ? KroUI::createPlayerHeadImage(static_cast<int>(headId), kHeadScale, 0) : nullptr;
    if (!head) return;
    head->setPosition(eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
    holder->addChild(head);
}

// Switches visibility and touch together, so a hidden button can't take a press. A null widget is
// accepted because seek's result is passed straight in.
void setActive(eng::ui::Widget* w, bool on) {
    if (!w) return;
    w->setVisible(on);
    w->setTouchEnabled(on);
}

}  // namespace

// Two-step creation: a failed init deletes the half-built view and gives null, otherwise the
// autorelease pool owns it until a parent takes it.
GuildMemberListView* GuildMemberListView::create(MemberListViewState mode) {
    auto* view = new GuildMemberListView();
    if (!view->init(mode)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildMemberListView::init(MemberListViewState mode) {
    if (!PopBox::init()) return false;
    setName("GuildMemberListView");
    m_mode = mode;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    m_list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_11"));
    m_template = CityWidgets::seek(m_root, "Image_kuang_1");
    // The rows need both widgets, so init fails here, before any listener is registered; later
    // methods use the two without checking them.
    if (!m_list || !m_template) return false;
    // No members have arrived yet, so this first pass only empties the list and hides the
    // template.
    reLoad();
    setActive(CityWidgets::seek(m_root, "Button_15"), false);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {E::EventTypeGuildMemberList, E::EventTypeGuildMemberOption});
    }
    // Sent after the listener is in place, so the reply has somewhere to land.
    GuildNet::send(new tw::Kro::KroGameServerGuildMemberListCommand(GuildNet::guildId()));
    return true;
}

// The bus holds a lambda that captured this view, so it must be unhooked before the view goes.
GuildMemberListView::~GuildMemberListView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void GuildMemberListView::reLoad() {
    m_list->removeAllItems();
    // Rows are cloned while the template is shown, and it is hidden again once the loop is done.
    m_template->setVisible(true);
    const tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild();
    const uint32_t self = ownId();
    for (size_t i = 0; i < m_members.size(); ++i) {
        const tw::Kro::KroGuildMenber& m = *m_members[i];
        eng::ui::Widget* row = m_template->clone();
        CityWidgets::setNumber(row, "Label_27", m.value2);
        putHead(row, m.headId);
        CityWidgets::setText(row, "Label_name", ShownText::cut(m.name.c_str(), ShownText::kName));
        // Levels are counted from 0 in the record and from 1 on screen: a stored 4 reads as 5.
        CityWidgets::setNumber(row, "Label_29", m.level + 1);
        CityWidgets::setNumber(row, "Label_du", m.contribution);
        CityWidgets::setNumber(row, "Label_31", m.value1);
        CityWidgets::setText(row, "Label_72", Tools::getDateString(m.lastTime));
        if (auto* badge = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(row, "Image_member"))) {
            badge->setVisible(m.role == GuildRules::PostPresident || m.role == GuildRules::PostVicePresident);
            if (m.role == GuildRules::PostPresident) badge->loadTexture("community/guild-shezhang.png");
            if (m.role == GuildRules::PostVicePresident) badge->loadTexture("community/guild-fushezhang.png");
        }
        eng::ui::Widget* pick = CityWidgets::seek(row, "Button_fenpei");
        eng::ui::Widget* manage = CityWidgets::seek(row, "Button_70");
        for (eng::ui::Widget* b : {pick, manage}) {
            if (!b) continue;
            // Both buttons get the row's index and start switched off; the mode below turns on at
            // most one of them.
            b->setTag(static_cast<int>(i));
            setActive(b, false);
            b->addTouchEventListener([this, b](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(b);
            });
        }
        if (m_mode == StateAllot) {
            setActive(pick, true);
        } else if (guild) {
            // What may be managed depends on the player's own role, the member's role and whether
            // the row is the player's own. Without an own guild record no manage button appears.
            const GuildRules::MemberButtons buttons =
                GuildRules::memberButtons(static_cast<int>(guild->myRole), m.role, m.playerId == self);
            setActive(manage, buttons.manage);
        }
        m_list->pushBackCustomItem(row);
    }
    m_template->setVisible(false);
    m_list->scrollToTop(kScrollTime, false);
}

void GuildMemberListView::onButton(eng::ui::Widget* sender) {
    if (!sender) return;
    const int index = sender->getTag();
    // The tag is checked against the current members before it is used as an index.
    if (index < 0 || index >= static_cast<int>(m_members.size())) return;
    const std::string& name = sender->getName();
    if (name == "Button_70") {
        CityWidgets::show(GuildMemberOptionView::create(m_members[index].Get()), true);
    } else if (name == "Button_fenpei") {
        if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
            handler->m_guildValue = m_members[index]->playerId;
        // The chosen id is stored before the event goes out, so a listener can read it from the
        // handler at once.
        close(true);
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->dispatchListener(kUpdateAuctionReceiver);
    }
}

void GuildMemberListView::onUpdate(void*, UpdateListenerEvent& event) {
    if (event.type == E::EventTypeGuildMemberOption) {
        GuildNet::send(new tw::Kro::KroGameServerGuildMemberListCommand(GuildNet::guildId()));
        // Read when the next list reply arrives, so the guild record is asked for only after the
        // members were fetched again.
        m_membersChanged = true;
    } else if (auto* list = serviceEventAs<tw::Kro::KroGuildMemberListEvent>(event)) {
        m_members = list->members;
        reLoad();
        // The headquarters shows the member count: after a change the record follows the server.
        if (m_membersChanged) GuildNet::askGuildInfo();
    }
}

GuildMemberOptionView* GuildMemberOptionView::create(tw::Kro::KroGuildMenber* member) {
    auto* view = new GuildMemberOptionView();
    if (!view->init(member)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildMemberOptionView::init(tw::Kro::KroGuildMenber* member) {
    if (!member || !PopBox::init()) return false;
    setName("GuildMemberOptionView");
    // Held by reference, so the member outlives a list reply that replaces the list's own entries
    // while the popup is open.
    m_member = member;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_1"));
    CityWidgets::setText(m_root, "Label_4", ShownText::cut(member->name.c_str(), ShownText::kName));
    // Only the member's role decides which of the three buttons show; the player's own role was
    // already weighed when the list offered its manage button.
    const GuildRules::MemberButtons b = GuildRules::optionButtons(member->role);
    const struct {
        const char* name;
        bool on;
    } buttons[] = {
        {"Button_fushezhang", b.appoint}, {"Button_jiangji", b.demote}, {"Button_quantui", b.kick}};
    for (const auto& button : buttons) {
        setActive(CityWidgets::seek(m_root, button.name), button.on);
        CityWidgets::onEnded(m_root, button.name, [this](const std::string& name) { onButton(name); });
    }
    return true;
}

// Turns the pressed button's name into an option; an unknown name returns before a command is
// made, so option is never read unset.
void GuildMemberOptionView::onButton(const std::string& name) {
    Option::OptionType option;
    if (name == "Button_fushezhang")
        option = Option::OptionVicePresident;
    else if (name == "Button_jiangji")
        option = Option::OptionDemote;
    else if (name == "Button_quantui")
        option = Option::OptionExpel;
    else
        return;
    auto* command = new Option(option, GuildNet::guildId());
    // The player id is copied into the command before the popup closes, so sending no longer needs
    // m_member.
    command->players.push_back(m_member->playerId);
    close(false);
    GuildNet::send(command);
}
