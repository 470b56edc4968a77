/*
 * Shows the player's own guild in an editable form and turns the edits into one settings request.
 * reLoad copies the guild record into the widgets and into m_joinDirectly, m_joinLevel and m_icon;
 * the buttons then change only those copies. Button_ok compares them with the record and sends
 * nothing when they agree. The box stays open after sending, and onUpdate closes it once the
 * setting or leave event arrives. The notice lives in two widgets: the edit box takes the input,
 * and the text field shows it.
 */
#include "Classes/guild/GuildSet.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/services/ShieldedService.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/SubString.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/pickers/GuildIconSelectPopBox.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/TextField.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;
// High enough to put the opener above the field among their parent's children, so the tap reaches
// the opener.
constexpr int kOpenerZ = 9999;

// The upper bound for the join level is the number of rows in the player level table: 60 rows
// would give 60.
int topLevel() { return static_cast<int>(PlayerLevelData::getDatas().size()); }

}  // namespace

// Returns null when init fails. Otherwise the view is autoreleased, so the caller has to add or
// retain it before the pool drains.
GuildSet* GuildSet::create() {
    auto* view = new GuildSet();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildSet::init() {
    if (!PopBox::init()) return false;
    setName("GuildSet");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_close")) registerBtnClose(close);
    auto* field = dynamic_cast<eng::ui::TextField*>(CityWidgets::seek(m_root, "TextField_1"));
    eng::Node* parent = field ? field->getParent() : nullptr;
    // The parent is required too, because the opener is placed beside the field and copies its
    // size, anchor and position.
    if (!field || !parent) return false;
    m_field = field;
    m_edit = KroUI::createEditBox(field);
    if (!m_edit) return false;
    m_edit->setName("EditBox_notice");
    // Stays hidden for good: the box serves only as keyboard input and as the holder of the text
    // that Button_ok reads.
    m_edit->setVisible(false);
    // The player sees the field and types through the edit box, opened by a tap on the field.
    field->setTouchEnabled(false);
    parent->addChild(field);
    eng::ui::Layout* opener = eng::ui::Layout::create();
    opener->setName("Panel_notice");
    opener->setContentSize(field->getContentSize());
    opener->setAnchorPoint(field->getAnchorPoint());
    opener->setPosition(field->getPosition());
    opener->setTouchEnabled(true);
    opener->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type == eng::ui::Widget::TouchEventType::ENDED && m_edit) m_edit->openKeyboard();
    });
    parent->addChild(opener, kOpenerZ);
    reLoad();
    for (const char* name :
         {"Button_57", "Button_55", "Button_ok", "Button_lt", "Button_rt", "Button_ll", "Button_rl"})
        CityWidgets::onEnded(m_root, name, [this](const std::string& n) { onButton(n); });
    // Registered with this as the target, the same key the destructor uses to remove the listener.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {E::EventTypeGuildSetting, E::EventTypeGuildLeave});
    }
    return true;
}

GuildSet::~GuildSet() {
    // reLoad made this object the edit box's delegate, so the pointer is withdrawn before the
    // object goes. m_edit is still null when init stopped early.
    if (m_edit) m_edit->setDelegate(nullptr);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void GuildSet::reLoad() {
    const tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild();
    if (!guild) return;
    // One number carries both settings: extra 0 means joining by request, while extra 30 means
    // joining directly from level 30.
    m_joinDirectly = guild->extra != 0;
    m_joinLevel = guild->extra;
    CityWidgets::setText(m_root, "Label_50", guild->name.c_str());
    // The record counts levels from zero, so a stored 4 is shown as Lv5.
    CityWidgets::setText(m_root, "BitmapLabel_54", "Lv" + std::to_string(guild->level + 1));
    CityWidgets::setText(m_root, "Label_68",
                         std::to_string(guild->memberCount) + "/" + std::to_string(guild->memberLimit));
    setIcon(static_cast<unsigned short>(guild->iconId));
    m_edit->setText(guild->notice.c_str());
    m_field->setString(guild->notice.c_str());
    m_edit->setDelegate(this);
    reLoadTextFieldCount();
    showJoinRule();
}

// The level chooser is shown and touchable only for direct joining, since a guild that takes
// requests sends no level.
void GuildSet::showJoinRule() {
    CityWidgets::setText(m_root, "Label_jTp", m_joinDirectly ? kJoinDirectly : kJoinByRequest);
    CityWidgets::setNumber(m_root, "Label_jLv", m_joinLevel);
    if (eng::ui::Widget* chooser = CityWidgets::seek(m_root, "Image_lv")) {
        chooser->setVisible(m_joinDirectly);
        chooser->setTouchEnabled(m_joinDirectly);
    }
}

void GuildSet::setIcon(unsigned short iconId) {
    m_icon = iconId;
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(m_root, "Image_17")))
        image->loadTexture("icon/skill/s" + std::to_string(iconId) + ".png");
}

// Shows how much of the notice allowance is left, measured on the visible field, so the field must
// be set before this is called. The difference is not clamped here.
void GuildSet::reLoadTextFieldCount() {
    CityWidgets::setNumber(m_root, "Label_ntcount",
                           GuildRules::kNoticeLength - SubString::getRealStringLength(m_field->getString()));
}

// Carries the typed text back to the visible field, then recounts from it.
void GuildSet::editBoxReturn(eng::ui::EditBox* editBox) {
    if (!editBox) return;
    m_field->setString(editBox->getText());
    reLoadTextFieldCount();
}

void GuildSet::onButton(const std::string& name) {
    const tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild();
    // Looked up again on each press, because the guild may be gone since the box was filled.
    if (!guild) return;
    if (name == "Button_57") {
        char text[256];
        // The last member is asked about dissolving, anyone else about leaving. snprintf cuts a
        // text that would overrun the buffer.
        std::snprintf(text, sizeof text, guild->memberCount == 1 ? kDissolveQuery : kLeaveQuery,
                      guild->name.c_str());
        CityWidgets::show(
            MessageTipBox::createQuery(
                text,
                [](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                    // The callback captures nothing from this view and reads the guild id only
                    // when the player confirms.
                    if (e == MessageTipBox::MessageBoxEventConfirm)
                        GuildNet::send(new tw::Kro::KroGameServerGuildLeaveCommand(GuildNet::guildId()));
                    return true;
                }),
            true);
    } else if (name == "Button_55") {
        // Picking an icon changes the picture and m_icon only; the server hears of it through
        // Button_ok.
        CityWidgets::show(
            GuildIconSelectPopBox::create([this](int icon) { setIcon(static_cast<unsigned short>(icon)); }),
            true);
    } else if (name == "Button_lt" || name == "Button_rt") {
        // There are just two join rules, so both arrows do the same flip.
        m_joinDirectly = !m_joinDirectly;
        // A guild that took requests was loaded with level 0, so the level is clamped before it
        // can show as a joining level.
        m_joinLevel = GuildRules::clampJoinLevel(m_joinLevel, topLevel());
        showJoinRule();
    } else if (name == "Button_ll") {
        m_joinLevel = GuildRules::joinLevelDown(m_joinLevel, topLevel());
        showJoinRule();
    } else if (name == "Button_rl") {
        m_joinLevel = GuildRules::joinLevelUp(m_joinLevel, topLevel());
        showJoinRule();
    } else if (name == "Button_ok") {
        const std::string text = m_edit->getText();
        // An empty notice skips the word check, which lets the player clear the notice.
        if (!text.empty() && ShieldedService::isContains(text.c_str())) {
            CityWidgets::toast(kSensitiveRefused);
            return;
        }
        // Folds rule and level back into the single number reLoad split: direct at 30 gives 30, by
        // request gives 0 whatever level is still held.
        const uint16_t joinLevel = static_cast<uint16_t>(m_joinDirectly ? m_joinLevel : 0);
        if (m_icon == guild->iconId && joinLevel == guild->extra && text == guild->notice.c_str()) {
            close(false);
            return;
        }
        GuildNet::send(new tw::Kro::KroGameServerGuildSettingCommand(GuildNet::guildId(), m_icon, joinLevel,
                                                                     tw::String(text.c_str())));
    }
}

void GuildSet::onUpdate(void*, UpdateListenerEvent& event) {
    // Both events close the box, but only a settings change asks for the guild record again, as
    // after leaving there is none to refresh.
    close(false);
    if (event.type == E::EventTypeGuildSetting) GuildNet::askGuildInfo();
}
