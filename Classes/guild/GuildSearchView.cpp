/*
 * Lists guilds to join, with search, founding and help buttons. searchGuild sends a query;
 * onUpdate stores the answer in m_guilds and calls reLoad, which empties the list, and update then
 * adds one row per call. Presses of buttons and rows go through onButton by widget name. The popup
 * closes itself and opens the guild's own screen once the player info shows a guild. It also
 * serves one step of the beginner's guide by laying a catcher over itself.
 */
#include "Classes/guild/GuildSearchView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/guild/GuildCreateView.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/social/RecordHolder.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/TextField.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;
using GuildHolder = RecordHolder<tw::Kro::KroGuildInfo>;

// Each cloned row gets this name, by which onButton tells a press on the row from one on its join
// button.
constexpr const char* kRowName = "item_bg_img";
// Puts the guide's catcher above the layout's other children, so it receives the tap first.
constexpr int kCatcherZ = 10001;

}  // namespace

GuildSearchView* GuildSearchView::create() {
    auto* view = new GuildSearchView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// The layout root and the list are required; the other widgets are optional and tested where they
// are used. The bus listener is added before the first query, so its answer has a receiver.
bool GuildSearchView::init() {
    if (!PopBox::init()) return false;
    setName("GuildSearchView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    for (const char* name : {"Button_chuangjian", "Button_search", "Button_help"}) {
        if (eng::ui::Widget* button = CityWidgets::seek(m_root, name)) {
            button->setTouchEnabled(true);
            button->addTouchEventListener([this, button](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(button);
            });
        }
    }
    if (eng::ui::Widget* row = CityWidgets::seek(m_root, "Image_kuang")) {
        m_template = row;
        row->setVisible(false);
    }
    m_list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_11"));
    if (!m_list) return false;
    ScrollBar::create(m_list);
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_1"));
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    m_edit =
        KroUI::createEditBox(dynamic_cast<eng::ui::TextField*>(CityWidgets::seek(m_root, "TextField_33")));
    // Under the field's name, which the script and the tests type into.
    if (m_edit) m_edit->setName("TextField_33");
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {E::EventTypeGuildList, E::EventTypeGuildJoin, kUpdatePlayerInfo});
    }
    searchGuild("");
    if (UiGuide* guide = UiGuide::get()) {
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool shown) { return onGuideStep(step, shown); });
    }
    // Starts the calls to update, without which no row would ever be drawn.
    scheduleUpdate();
    return true;
}

GuildSearchView::~GuildSearchView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    // Both the bus and the guide hold callbacks that capture this, so both have to let go of it
    // here.
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

// Asks from position 0 for a single page; a new search therefore replaces the list instead of
// extending it.
void GuildSearchView::searchGuild(const std::string& text) {
    GuildNet::send(new tw::Kro::KroGameServerGuildListCommand(0, kPageSize, tw::String(text.c_str())));
}

// Only resets the drawing: the rows follow from update, starting again at the first guild.
void GuildSearchView::reLoad() {
    m_list->removeAllItems();
    m_nextRow = 0;
}

// Adds at most one row per call, which spreads the cost of cloning: 30 guilds take 30 calls. It
// idles when every guild has its row, when m_nextRow is negative or when there is no template.
void GuildSearchView::update(float) {
    if (m_nextRow < 0 || m_nextRow >= static_cast<int>(m_guilds.size()) || !m_template) return;
    const tw::Ref<tw::Kro::KroGuildInfo> guild = m_guilds[m_nextRow];
    eng::ui::Widget* row = m_template->clone();
    row->setName(kRowName);
    row->setVisible(true);
    row->setTouchEnabled(true);
    row->addTouchEventListener([this, row](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(row);
    });
    if (auto* icon = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(row, "Image_26"))) {
        const std::string path = "icon/skill/s" + std::to_string(guild->iconId) + ".png";
        // If the icon's file is missing, the row keeps the template's picture.
        if (eng::FileUtils::getInstance()->isFileExist(path)) icon->loadTexture(path);
    }
    CityWidgets::setText(row, "Label_name", ShownText::cut(guild->name.c_str(), ShownText::kName));
    // The record counts levels from 0, the screen from 1.
    CityWidgets::setNumber(row, "Label_ji", guild->level + 1);
    CityWidgets::setText(row, "Label_count",
                         std::to_string(guild->memberCount) + "/" + std::to_string(guild->memberLimit));
    CityWidgets::setText(row, "Label_note", guild->notice.c_str());
    if (eng::ui::Widget* join = CityWidgets::seek(row, "Button_jion")) {
        // The tag is the guild's index in m_guilds. It stays right because a new answer clears the
        // rows in the same step in which it replaces the guilds.
        join->setTag(m_nextRow);
        join->addTouchEventListener([this, join](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(join);
        });
    }
    resetItem(row, *guild);
    // The row holds its guild: a later list answer may replace the popup's list.
    row->setUserObject(GuildHolder::create(guild));
    m_list->pushBackCustomItem(row);
    ++m_nextRow;
}

// Sets all three marks each time, shown or hidden, so it can be called again on a drawn row after
// its guild's state has changed.
void GuildSearchView::resetItem(eng::ui::Widget* row, const tw::Kro::KroGuildInfo& guild) {
    if (!row) return;
    const GuildRules::RowMark mark =
        GuildRules::rowMark(guild.joinState, guild.memberCount, guild.memberLimit);
    if (eng::ui::Widget* w = CityWidgets::seek(row, "Image_had_apply"))
        w->setVisible(mark == GuildRules::RowMark::Applied);
    if (eng::ui::Widget* w = CityWidgets::seek(row, "Image_had_jion"))
        w->setVisible(mark == GuildRules::RowMark::Joined);
    if (eng::ui::Widget* w = CityWidgets::seek(row, "Button_jion")) {
        w->setVisible(mark == GuildRules::RowMark::JoinButton);
        w->setTouchEnabled(mark == GuildRules::RowMark::JoinButton);
    }
}

void GuildSearchView::onButton(eng::ui::Widget* sender) {
    if (!sender) return;
    const std::string& name = sender->getName();
    // The tag is tested ahead of the names because the catcher is a clone of the founding button
    // and must not be taken for it. Join buttons are left out because their tags are row indexes,
    // which could equal the catcher's tag.
    if (sender->getTag() == kGuideCatcherTag && name != "Button_jion") {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kGuideStep, UiGuide::kFlagAdvance);
        // The catcher may be destroyed by this call, so neither sender nor name may be used after
        // it.
        sender->removeFromParent();
    } else if (name == "Button_chuangjian") {
        CityWidgets::show(GuildCreateView::create(), true);
    } else if (name == "Button_search") {
        searchGuild(m_edit ? m_edit->getText() : "");
    } else if (name == "Button_help") {
        CityWidgets::show(HelpTipPopBox::createForHelp(kHelpKey), true);
    } else if (name == "Button_jion") {
        const int index = sender->getTag();
        if (index < 0 || index >= static_cast<int>(m_guilds.size())) return;
        // Kept for the join answer, which onUpdate matches by this id.
        m_joinedGuild = m_guilds[index]->guildId;
        GuildNet::send(new tw::Kro::KroGameServerGuildJoinCommand(m_joinedGuild), GuildNet::kWaitAtOnce);
    } else if (name == kRowName) {
        // Uses the record held by the row, not an index. A row without a record does nothing.
        if (tw::Kro::KroGuildInfo* guild = GuildHolder::of(sender))
            GuildNet::send(new tw::Kro::KroGameServerGetOtherPlayerInfoCommand(guild->param));
    }
}

void GuildSearchView::onUpdate(void*, UpdateListenerEvent& event) {
    if (auto* list = serviceEventAs<tw::Kro::KroGuildListEvent>(event)) {
        m_guilds = list->guilds;
        reLoad();
    } else if (event.type == E::EventTypeGuildJoin) {
        // By the guild's id: a list that arrived after the press may hold it elsewhere, or not at all.
        const int index = GuildRules::indexOfGuild(m_guilds, m_joinedGuild);
        if (index < 0) return;
        // State 1 is what rowMark shows as Applied, so the row changes at once without a new list.
        m_guilds[index]->joinState = 1;
        // A guild whose row is not drawn yet needs no extra work: update reads the same record
        // later and finds the new state.
        for (eng::ui::Widget* row : m_list->getItems())
            if (GuildHolder::of(row) == m_guilds[index].Get()) resetItem(row, *m_guilds[index]);
    } else if (event.type == kUpdatePlayerInfo) {
        // Player info also changes for other reasons; without a guild the popup stays open.
        if (GuildNet::guildId() == 0) return;
        close(false);
        CityWidgets::show(GameAppScreens::createPopup(GameApp::PopupGuild, 0), true);
    }
}

// Handles only its own step type and returns false on every path. A player already in a guild has
// no use for the step, so it is completed at once. Otherwise the catcher is laid over the popup
// and handed to the guide as the widget to show.
bool GuildSearchView::onGuideStep(GuideStep* step, bool shown) {
    UiGuide* guide = UiGuide::get();
    if (!guide || guide->getStepType(step) != kGuideStep) return false;
    if (GuildNet::guildId() != 0) {
        guide->doStep(kGuideStep, UiGuide::kFlagAdvance);
        return false;
    }
    eng::ui::Widget* create = CityWidgets::seek(m_root, "Button_chuangjian");
    // When the step is already shown, a second catcher would pile up on the first.
    if (shown || !create) return false;
    // A see-through catcher over the whole popup: any tap goes on with the guide.
    eng::ui::Widget* catcher = create->clone();
    catcher->setTouchEnabled(true);
    // Opacity only hides the catcher; touch is enabled separately, so it still takes taps.
    catcher->setOpacity(0);
    catcher->setContentSize(m_root->getContentSize());
    catcher->setPosition(eng::Vec2(m_root->getContentSize().width / 2, m_root->getContentSize().height / 2));
    // onButton recognises the catcher by this tag, then advances the guide and removes it.
    catcher->setTag(kGuideCatcherTag);
    catcher->addTouchEventListener([this, catcher](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(catcher);
    });
    m_root->addChild(catcher, kCatcherZ);
    guide->showStep(step, catcher);
    return false;
}
