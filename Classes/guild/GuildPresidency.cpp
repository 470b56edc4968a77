/*
 * Runs two popups: one confirms taking over the presidency, the other ranks guilds. The first
 * fills its labels from the own guild record and sends a single command on confirmation. The
 * ranking requests a list whenever a tab is chosen, and the reply's event stores the guilds and
 * rebuilds the rows. Row order equals the order of m_guilds, which lets a tapped row's index find
 * its guild.
 */
#include "Classes/guild/GuildPresidency.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/Tools.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

namespace {

using Top = tw::Kro::KroGameServerGuildTopListCommand;

// Builds the path from the id, so 12 gives icon/skill/s12.png. When the file doesn't exist the
// layout's own picture stays.
void loadGuildIcon(eng::Node* root, const char* name, uint32_t iconId) {
    auto* image = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(root, name));
    const std::string path = "icon/skill/s" + std::to_string(iconId) + ".png";
    if (image && eng::FileUtils::getInstance()->isFileExist(path)) image->loadTexture(path);
}

// Count and limit as one label, such as 12/50.
std::string members(uint16_t count, uint16_t limit) {
    return std::to_string(count) + "/" + std::to_string(limit);
}

}  // namespace

GuildBuyPresidentPopBox* GuildBuyPresidentPopBox::create() {
    auto* view = new GuildBuyPresidentPopBox();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildBuyPresidentPopBox::init() {
    if (!PopBox::init()) return false;
    setName("GuildBuyPresidentPopBox");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // This layout's corner button is hidden; the cancel button found next does the closing
    // instead.
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_close")) close->setVisible(false);
    if (eng::ui::Widget* cancel = CityWidgets::seek(m_root, "Button_quxiao")) registerBtnClose(cancel);
    CityWidgets::onEnded(m_root, "Button_queding", [this](const std::string& name) { onButton(name); });
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_1"));
    // Without an own guild record the labels keep the layout's text and the popup still opens.
    if (const tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild()) {
        loadGuildIcon(m_root, "Image_touxiang", guild->iconId);
        CityWidgets::setText(m_root, "Label_name", guild->name.c_str());
        CityWidgets::setText(m_root, "Label_renshu", members(guild->memberCount, guild->memberLimit));
        CityWidgets::setNumber(m_root, "BitmapLabel_lv", guild->level + 1);
        CityWidgets::setNumber(m_root, "BitmapLabel_9", guild->param2);
    }
    return true;
}

void GuildBuyPresidentPopBox::onButton(const std::string&) {
    // With no guild record the press does nothing and the popup stays open.
    if (!GuildNet::ownGuild()) return;
    close(false);
    GuildNet::send(new tw::Kro::KroGameServerGuildInheritCommand());
}

GuildTopListPopBox* GuildTopListPopBox::create() {
    auto* view = new GuildTopListPopBox();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildTopListPopBox::init() {
    if (!PopBox::init()) return false;
    setName("GuildTopListPopBox");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_close")) registerBtnClose(close);
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_1"));
    // The tabs are stored under their ranking type, so selectType can use the type directly as the
    // index.
    m_tabs[Top::TopByActivity] = CityWidgets::onEnded(
        m_root, "Button_huoyue", [this](const std::string&) { selectType(Top::TopByActivity); });
    m_tabs[Top::TopByLevel] = CityWidgets::onEnded(
        m_root, "Button_dengji", [this](const std::string&) { selectType(Top::TopByLevel); });
    m_list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_5"));
    m_template = CityWidgets::seek(m_root, "Image_kuang");
    // reload uses both widgets unchecked, so a layout lacking either one fails here.
    if (!m_list || !m_template) return false;
    m_list->addEventListener([this](eng::Ref*, eng::ui::ListView::EventType type) {
        if (type != eng::ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
        const ssize_t i = m_list->getCurSelectedIndex();
        // The bounds check covers a list with nothing selected and an index past the stored
        // guilds. The request carries the param of the guild in that row.
        if (i >= 0 && i < static_cast<ssize_t>(m_guilds.size()))
            GuildNet::send(new tw::Kro::KroGameServerGetOtherPlayerInfoCommand(m_guilds[i]->param));
    });
    ScrollBar::create(m_list);
    m_template->setVisible(false);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {tw::Kro::KroNetworkServiceEvent::EventTypeGuildTopList});
    }
    // Comes last because it sends the first request: the listener, the tabs and the list must be
    // ready for the reply.
    selectType(Top::TopByActivity);
    return true;
}

// Unhooks the bus listener, whose lambda points at this popup.
GuildTopListPopBox::~GuildTopListPopBox() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Picks the ranking, asks the server for it and marks its tab. The old rows stay on screen until
// the reply arrives.
void GuildTopListPopBox::selectType(unsigned char kind) {
    // Keeps the index inside m_tabs, which has two entries.
    if (kind > Top::TopByLevel) return;
    m_tab = kind;
    GuildNet::send(new Top(static_cast<Top::TopType>(kind)));
    // Every tab is first put back to normal, then the chosen one is lit and made untouchable, so
    // pressing it again can't repeat the request.
    for (eng::ui::Widget* tab : m_tabs) {
        if (!tab) continue;
        tab->setTouchEnabled(true);
        tab->setBrightStyle(eng::ui::Widget::BrightStyle::NORMAL, true);
    }
    if (eng::ui::Widget* current = m_tabs[kind]) {
        current->setTouchEnabled(false);
        current->setBrightStyle(eng::ui::Widget::BrightStyle::HIGHLIGHT, true);
    }
}

// Rebuilds the whole list from m_guilds and m_date, so both must be set before the call, as
// onUpdate does.
void GuildTopListPopBox::reload() {
    CityWidgets::setText(m_root, "Label_time", Tools::getDate(static_cast<uint64_t>(m_date)));
    m_list->removeAllItems();
    // Shown only while the rows are cloned from it, then hidden again below the loop.
    m_template->setVisible(true);
    for (size_t r = 0; r < m_guilds.size(); ++r) {
        const tw::Kro::KroGuildInfo& g = *m_guilds[r];
        eng::ui::Widget* row = m_template->clone();
        row->setTouchEnabled(true);
        loadGuildIcon(row, "Image_touxiang", g.iconId);
        CityWidgets::setText(row, "Label_name", ShownText::cut(g.name.c_str(), ShownText::kName));
        CityWidgets::setNumber(row, "Label_dengji", g.level + 1);
        CityWidgets::setText(row, "Label_renshu", members(g.memberCount, g.memberLimit));
        CityWidgets::setText(row, "Label_gonggao", g.notice.c_str());
        // The rank is just the place in the server's order: the first entry, r = 0, shows 1.
        // Nothing is sorted here.
        CityWidgets::setNumber(row, "BitmapLabel_14", static_cast<long long>(r + 1));
        CityWidgets::setNumber(row, "Label_huoyuedu_0", g.activity);
        m_list->pushBackCustomItem(row);
    }
    m_template->setVisible(false);
}

void GuildTopListPopBox::onUpdate(void*, UpdateListenerEvent& event) {
    auto* ranking = serviceEventAs<tw::Kro::KroGuildToplistEvent>(event);
    // An event of another type gives null and leaves the present ranking untouched.
    if (!ranking) return;
    m_date = static_cast<int64_t>(ranking->listTime);
    m_guilds = ranking->guilds;
    reload();
}
