/*
 * Two ranking pop-ups that query the server as they open and fill a list when the answer arrives
 * on the event bus. Each init loads the layout, hides the row templates, subscribes for its reply
 * and only then sends the command; the reload method empties the list and rebuilds it from clones
 * of the templates. The destructors unsubscribe, because the bus callbacks capture the pop-up's
 * raw pointer. Rows of the guild ranking also carry a player id, and selecting one asks the server
 * for that player's info.
 */
#include "Classes/guild/GuildChapterRankings.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/Tools.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/base/Integer.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;

// Progress from 100 upwards counts as cleared: 99 shows as "99%", 100 shows the time instead.
constexpr int kProgressDone = 100;
constexpr float kDoneFontSize = 30;
const eng::Color4B kGray(166, 166, 166, 255);
const eng::Color4B kGreen(0, 200, 0, 255);
// Ranks 0 to 2 have art of their own; later ranks print their number. This is also the length of
// kMedalImages, so both must change together.
constexpr int kMedals = 3;
// The hurt row is searched for head slots Image_p0 to Image_p3. A larger team draws no heads at
// all, not just the first four.
constexpr size_t kMaxHeads = 4;
constexpr int kHeadZ = 100;
const char* const kMedalImages[kMedals] = {"arena/num_1st.png", "arena/num_2nd.png", "arena/num_3rd.png"};

eng::ui::Widget* hide(eng::Node* root, const char* name) {
    eng::ui::Widget* w = CityWidgets::seek(root, name);
    if (w) w->setVisible(false);
    return w;
}

// A row the player can press: centred in a press-bounce wrapper holding the player id.
eng::ui::Widget* pressable(eng::ui::Widget* row, uint32_t playerId) {
    TouchWiget* wrapper = TouchWiget::create(row);
    // Without a wrapper the bare row is still listed, but it gets no id here.
    if (!wrapper) return row;
    // Child positions count from the wrapper's lower left corner, so half its size is the centre:
    // a 600 by 100 wrapper puts the row at 300, 50.
    row->setPosition(eng::Vec2(wrapper->getContentSize().width / 2, wrapper->getContentSize().height / 2));
    wrapper->addChild(row);
    // The unsigned id is stored as an int and cast back to uint32_t by the list listener, so both
    // casts must stay paired.
    wrapper->setUserObject(eng::Integer::create(static_cast<int>(playerId)));
    return wrapper;
}

// Fills the row's time label in one of two ways: a grey percentage for an unfinished chapter, or a
// larger green clear time for a finished one. A row without the label is left alone.
void clearTime(eng::Node* row, const tw::Kro::KroGuildPveTopInfo& g) {
    auto* label = dynamic_cast<eng::ui::Text*>(CityWidgets::seek(row, "Label_85"));
    if (!label) return;
    if (g.progressPercent < kProgressDone) {
        label->setTextColor(kGray);
        label->setString(std::to_string(g.progressPercent) + "%");
    } else {
        label->setTextColor(kGreen);
        label->setFontSize(kDoneFontSize);
        // Division by 60000 drops the remainder before formatting: a clearTime of 150000 passes 2.
        label->setString(Tools::getCostTimeString(static_cast<unsigned>(g.clearTime / 60000)));
    }
}

}  // namespace

GuildChapterTopListView* GuildChapterTopListView::create(unsigned chapterId) {
    auto* view = new GuildChapterTopListView();
    // A failed init is deleted directly, since the view joins the autorelease pool only after
    // success; doing both would free it twice.
    if (!view->init(chapterId)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildChapterTopListView::init(unsigned chapterId) {
    if (!PopBox::init()) return false;
    setName("GuildChapterTopListView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_close")) registerBtnClose(close);
    // These rows and titles stay in the tree as hidden templates, because reload finds them by
    // name and clones them for every answer.
    for (const char* name :
         {"Image_first_blood", "Image_first_bg", "Image_fast_title", "Image_top_0", "Image_top_3"})
        hide(m_root, name);
    m_list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_13"));
    if (!m_list) return false;
    m_list->addEventListener([this](eng::Ref*, eng::ui::ListView::EventType type) {
        // The list also reports the start of a touch; acting only on its end sends one request per
        // press.
        if (type != eng::ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
        // The item can be null when nothing is selected, and titles are given no id by reload, so
        // neither case sends anything.
        eng::ui::Widget* item = m_list->getItem(m_list->getCurSelectedIndex());
        if (auto* id = item ? dynamic_cast<eng::Integer*>(item->getUserObject()) : nullptr)
            GuildNet::send(
                new tw::Kro::KroGameServerGetOtherPlayerInfoCommand(static_cast<uint32_t>(id->getValue())));
    });
    ScrollBar::create(m_list);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // Subscribing comes before the request below, so that the reply cannot arrive with no one
        // listening.
        bus->addListener(this,
                         [this](void*, UpdateListenerEvent& event) {
                             if (auto* top = serviceEventAs<tw::Kro::KroGuildChapterTopListEvent>(event))
                                 reload(top);
                         },
                         {E::EventTypeGuildChapterTopList});
    }
    GuildNet::send(new tw::Kro::KroGameServerGuildChapterTopListCommand(chapterId));
    return true;
}

GuildChapterTopListView::~GuildChapterTopListView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Builds up to two blocks: the first clear under its own title, then the other guilds under the
// fastest title in the order the server sent them. Nothing is sorted here.
void GuildChapterTopListView::reload(tw::Kro::KroGuildChapterTopListEvent* event) {
    if (!event) return;
    m_list->removeAllItems();
    // Despite its name this only clones a template and shows the clone; the caller fills it and
    // pushes it into the list. A missing template gives null, so each use is checked.
    auto append = [this](const char* name) -> eng::ui::Widget* {
        eng::ui::Widget* tmpl = CityWidgets::seek(m_root, name);
        if (!tmpl) return nullptr;
        eng::ui::Widget* clone = tmpl->clone();
        clone->setVisible(true);
        return clone;
    };
    // Index of the first guild in the fastest block: 1 when guilds[0] is used up by the first
    // clear, otherwise 0.
    size_t first = 0;
    if (event->header == 1 && !event->guilds.empty()) {
        const tw::Kro::KroGuildPveTopInfo& g = *event->guilds[0];
        if (eng::ui::Widget* title = append("Image_first_blood")) m_list->pushBackCustomItem(title);
        if (eng::ui::Widget* row = append("Image_first_bg")) {
            CityWidgets::setText(row, "Label_guild_name",
                                 ShownText::cut(g.guildName.c_str(), ShownText::kName));
            // Levels count from zero in the reply, so a guildLevel of 4 is shown as 5.
            CityWidgets::setNumber(row, "Label_", g.guildLevel + 1);
            clearTime(row, g);
            m_list->pushBackCustomItem(pressable(row, g.value));
        }
        first = 1;
    }
    // With nobody left after the first clear, or an empty answer, the second title is left out
    // too.
    if (first >= event->guilds.size()) return;
    if (eng::ui::Widget* title = append("Image_fast_title")) m_list->pushBackCustomItem(title);
    for (size_t i = first; i < event->guilds.size(); ++i) {
        const tw::Kro::KroGuildPveTopInfo& g = *event->guilds[i];
        // The rank restarts within this block. With first at 1, guild 1 gets r 0 and the first
        // medal, while guild 4 gets r 3, the plain template and the number 4.
        const int r = static_cast<int>(i - first);
        eng::ui::Widget* row = append(r < kMedals ? "Image_top_0" : "Image_top_3");
        if (!row) continue;
        if (r < kMedals) {
            if (auto* medal = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(row, "Image_7")))
                medal->loadTexture(kMedalImages[r]);
        } else {
            CityWidgets::setNumber(row, "BitmapLabel_155", r + 1);
        }
        const std::string icon = "icon/skill/s" + std::to_string(g.iconId) + ".png";
        // The icon path is built from a server value, so a picture that is not on disk leaves the
        // template's own image in place.
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(row, "Image_87")))
            if (eng::FileUtils::getInstance()->isFileExist(icon)) image->loadTexture(icon);
        CityWidgets::setText(row, "Label_guild_name", ShownText::cut(g.guildName.c_str(), ShownText::kName));
        CityWidgets::setNumber(row, "Label_83", g.guildLevel + 1);
        clearTime(row, g);
        m_list->pushBackCustomItem(pressable(row, g.value));
    }
}

GuildChapterHurtTopListView* GuildChapterHurtTopListView::create(int kind, int a, int b) {
    auto* view = new GuildChapterHurtTopListView();
    if (!view->init(kind, a, b)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildChapterHurtTopListView::init(int kind, int a, int b) {
    if (!PopBox::init()) return false;
    setName("GuildChapterHurtTopListView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_close")) registerBtnClose(close);
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_2"));
    m_list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_13"));
    if (!m_list) return false;
    ScrollBar::create(m_list);
    for (const char* name : {"Image_top_0", "Image_top_1", "Image_top_2", "Image_top_other"})
        hide(m_root, name);
    // Clears the layout's text; a chapter then gets a picture in its place, and other kinds stay
    // blank unless setTitle is called later.
    setTitle("");
    if (kind == KindChapter) {
        char path[48];
        // The chapter index counts from zero and the files from one: a of 0 gives
        // chapter/title_pve01.png.
        std::snprintf(path, sizeof path, "chapter/title_pve%02d.png", a + 1);
        if (eng::ui::Widget* title = CityWidgets::seek(m_root, "Label_top_name")) {
            if (eng::Sprite* image = eng::Sprite::create(path)) {
                image->setPosition(
                    eng::Vec2(title->getContentSize().width / 2, title->getContentSize().height / 2));
                title->addChild(image);
            }
        }
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(
            this,
            [this](void*, UpdateListenerEvent& event) {
                if (auto* hurt = serviceEventAs<tw::Kro::KroGuildChapterHurtTopListEvent>(event)) {
                    // The players are kept in the view, so reLoad can rebuild the rows without the
                    // event.
                    m_players = hurt->players;
                    reLoad();
                }
            },
            {E::EventTypeGuildChapterHurtTopList});
    }
    if (kind == KindWorldBoss) {
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(m_root, "Image_3")))
            image->loadTexture("community/boss-26.png");
        GuildNet::send(new tw::Kro::KroGameServerWorldBossSingleTopListCommand());
    } else {
        using Hurt = tw::Kro::KroGameServerGuildChapterHurtTopListCommand;
        // The kind is passed on as the command's HurtType by a plain cast, so KindChapter and
        // KindSection must keep the numbers that enum uses.
        GuildNet::send(
            new Hurt(static_cast<Hurt::HurtType>(kind), static_cast<uint32_t>(a), static_cast<uint32_t>(b)));
    }
    return true;
}

GuildChapterHurtTopListView::~GuildChapterHurtTopListView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void GuildChapterHurtTopListView::setTitle(const std::string& text) {
    CityWidgets::setText(m_root, "Label_top_name", text);
}

void GuildChapterHurtTopListView::reLoad() {
    m_list->removeAllItems();
    for (size_t r = 0; r < m_players.size(); ++r) {
        const tw::Kro::KroPvpPlayerInfo& p = *m_players[r];
        // Ranks 0 to 2 pick Image_top_0 to Image_top_2; from rank 3 on every row shares
        // Image_top_other.
        const std::string name =
            r < static_cast<size_t>(kMedals) ? "Image_top_" + std::to_string(r) : "Image_top_other";
        eng::ui::Widget* tmpl = CityWidgets::seek(m_root, name);
        if (!tmpl) continue;
        eng::ui::Widget* row = tmpl->clone();
        if (r < static_cast<size_t>(kMedals)) {
            if (!p.team.empty() && p.team.size() <= kMaxHeads) {
                for (size_t i = 0; i < p.team.size(); ++i) {
                    tw::Ref<CharacterItem> hero = KroNetworkUitls::createByDefCharacter(p.team[i].Get());
                    eng::ui::Widget* slot = CityWidgets::seek(row, "Image_p" + std::to_string(i));
                    RoleIconLayer* icon = hero && slot ? RoleIconLayer::create(hero.Get()) : nullptr;
                    // A hero or slot that is missing leaves a gap; the other heads keep their
                    // places, as the slot number follows the team index.
                    if (!icon) continue;
                    icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                    icon->setPosition(
                        eng::Vec2(slot->getContentSize().width / 2, slot->getContentSize().height / 2));
                    slot->addChild(icon);
                }
            }
        } else {
            CityWidgets::setNumber(row, "BitmapLabel_top", static_cast<long long>(r + 1));
        }
        CityWidgets::setNumber(row, "Label_cili", p.figure2);
        CityWidgets::setText(row, "Label_shetuan", ShownText::cut(p.guildName.c_str(), ShownText::kName));
        CityWidgets::setNumber(row, "Label_61", p.figure3);
        if (eng::ui::Widget* holder = CityWidgets::seek(row, "Image_head")) {
            if (eng::ui::Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(p.head), 1.0f, 0)) {
                head->setTouchEnabled(false);
                head->setPosition(
                    eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
                holder->addChild(head, kHeadZ);
            }
        }
        CityWidgets::setText(row, "Label_name", ShownText::cut(p.name.c_str(), ShownText::kName));
        CityWidgets::setText(row, "Label_lv", "Lv." + std::to_string(p.level + 1));
        CityWidgets::setNumber(row, "Label_power", p.figure1);
        // The clone comes from a hidden template, so it must be shown before it goes into the
        // list.
        row->setVisible(true);
        m_list->pushBackCustomItem(row);
    }
}
