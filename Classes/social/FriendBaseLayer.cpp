/*
 * Builds the common frame of a friends page and the rows its list shows. init calls the page's
 * addUI for the layout and index, then wires the tabs, the close button and the hidden row
 * template. Tab touches go to the view, which switches pages; other touches that arrive here are
 * handed to onButtonTouchEventCall. Rows are clones of the template, and attach ties a button to
 * its record and row so that a handler can get them back with recordOf and itemOf.
 */
#include "Classes/social/FriendBaseLayer.h"

#include "Classes/social/FriendPageHost.h"
#include "Classes/social/RecordHolder.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ChangeButton.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using FriendHolder = RecordHolder<tw::Kro::KroFriendBaseInfo>;

namespace {

void setText(eng::Node* root, const char* name, const std::string& text) {
    if (auto* t = Helper::seekByName<eng::ui::Text*>(root, name)) t->setString(text);
}

}  // namespace

const char* const FriendBaseLayer::kTabNames[FriendPageHost::kPageCount] = {
    "Button_friendlist", "Button_search", "Button_invitation"};

bool FriendBaseLayer::init(FriendPageHost* view) {
    if (!view || !eng::Layer::init()) return false;
    m_view = view;
    // addUI is virtual: the page sets m_index and m_root here. The base version does neither, so
    // without an override init fails at the next check.
    addUI();
    if (!m_root) return false;
    addChild(m_root);
    for (int i = 0; i < FriendPageHost::kPageCount; ++i) {
        eng::ui::Widget* button = Helper::seekWidgetByName(m_root, kTabNames[i]);
        ChangeButton* tab = ChangeButton::create(button);
        if (!tab) continue;
        // The button holds the tab object; m_tabs has only a plain pointer, so putting another
        // user object on the button could leave that entry dangling.
        button->setUserObject(tab);
        tab->m_callback = [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            onButtonTouchEvent(sender, type);
        };
        // The page's own tab is drawn chosen and takes no touch, so only the other tabs can
        // switch.
        if (i == m_index) {
            tab->selected(true);
            tab->setTouchEnabled(false);
        }
        m_tabs[i] = tab;
    }
    if (eng::ui::Widget* close = Helper::seekWidgetByName(m_root, "Button_guanbi")) {
        close->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) m_view->closePopup();
        });
    }
    m_template = Helper::seekWidgetByName(m_root, "Image_kuang");
    if (m_template) m_template->setVisible(false);
    return true;
}

bool FriendBaseLayer::loadLayout(const char* csbName) {
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(csbName));
    return m_root != nullptr;
}

void FriendBaseLayer::guideStep(int step, int flag) {
    if (UiGuide* guide = UiGuide::get()) guide->doStep(step, flag);
}

void FriendBaseLayer::showStep(GuideStep* step, eng::Node* node) {
    UiGuide* guide = UiGuide::get();
    if (guide && node) guide->showStep(step, node);
}

void FriendBaseLayer::onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == kTabNames[FriendPageHost::PageList]) {
        m_view->selectType(FriendPageHost::PageList, true);
    } else if (name == kTabNames[FriendPageHost::PageSearch]) {
        guideStep(FriendPageHost::kGuideSearchTab, 1);
        m_view->selectType(FriendPageHost::PageSearch, true);
    } else if (name == kTabNames[FriendPageHost::PageInvite]) {
        guideStep(FriendPageHost::kGuideInviteTab, 1);
        m_view->selectType(FriendPageHost::PageInvite, true);
    } else {
        // The touch type is passed on unfiltered, so the page has to pick out ENDED itself.
        onButtonTouchEventCall(sender, type);
    }
}

eng::ui::Widget* FriendBaseLayer::createItem(tw::Kro::KroFriendBaseInfo* info) {
    if (!info || !m_template) return nullptr;
    eng::ui::Widget* item = m_template->clone();
    item->setVisible(true);
    if (eng::ui::Widget* frame = Helper::seekWidgetByName(item, "Image_touxiang")) {
        if (eng::ui::Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(info->head), 1.0f, 0)) {
            head->setPositionType(eng::ui::Widget::PositionType::PERCENT);
            head->setPositionPercent(eng::Vec2(0.5f, 0.5f));
            frame->addChild(head);
        }
    }
    setText(item, "Label_quarnel", ShownText::cut(info->name.c_str(), ShownText::kName));
    // A guild name gets "--" in front; a player without a guild gets an empty label instead of a
    // bare "--".
    setText(
        item, "Label_gonghui",
        info->guildName.Length() > 0 ? "--" + ShownText::cut(info->guildName.c_str(), ShownText::kName) : "");
    setText(item, "Label_power_0", std::to_string(info->power));
    // The record's level is one below the level shown: a stored 0 reads as 1, a 9 as 10.
    setText(item, "Label_lv", std::to_string(info->level + 1));
    setText(item, "Label_power", std::to_string(info->figure16));
    return item;
}

// The counted reference keeps the record alive for the caller even if the list is rebuilt
// meanwhile.
tw::Ref<tw::Kro::KroFriendBaseInfo> FriendBaseLayer::recordOf(eng::Ref* button) {
    return FriendHolder::refOf(dynamic_cast<eng::Node*>(button));
}

eng::ui::Widget* FriendBaseLayer::itemOf(eng::Ref* button) {
    auto* node = dynamic_cast<eng::Node*>(button);
    // The item is an ancestor of its buttons, so it lives as long as they do.
    return node ? static_cast<eng::ui::Widget*>(node->getUserData()) : nullptr;
}

// Takes up both the user object and the user data of the button, so it must not be used on a tab,
// whose user object is its ChangeButton. The item is stored as a plain pointer without a count.
void FriendBaseLayer::attach(eng::ui::Widget* button, tw::Kro::KroFriendBaseInfo* info,
                             eng::ui::Widget* item) {
    if (!button) return;
    button->setUserObject(FriendHolder::create(info));
    button->setUserData(item);
}
