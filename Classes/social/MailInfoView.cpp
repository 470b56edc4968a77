/*
 * Shows one mail with its text and rewards, and lets the player collect them. init takes the mail
 * detail from the network handler, fills the layout and lets MailRules decide on the reward frame,
 * the button's caption and whether the button is offered. A press either closes a mail without
 * rewards or sends the collect command; in the second case the popup stays open until the answer
 * reaches onCollected. That shows the rewards, clears the handler's detail, closes the popup and
 * asks for the mail list again.
 */
#include "Classes/social/MailInfoView.h"

#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/shell/GameApp.h"
#include "Classes/social/MailRules.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;

namespace {

const float kMailListMargin = 8;
const float kItemListMargin = 10;

// The amount templates of the reward frame, by reward kind.
const char* amountTemplate(uint32_t kind) {
    switch (kind) {
        case tw::Kro::KroPlayerItemTypeGold:
            return "Image_65";
        case tw::Kro::KroPlayerItemTypeDiamond:
            return "Image_66";
        default:
            return "Image_67";
    }
}

}  // namespace

MailInfoView* MailInfoView::create() {
    auto* view = new MailInfoView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Fails only when the base popup does. A missing detail or layout still gives a valid popup, but
// one without content and without the bus listener, as both returns come before the registration.
bool MailInfoView::init() {
    if (!PopBox::init()) return false;
    setName("MailInfoView");
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (handler) m_detail = handler->getMailDetail();
    // Without a detail on show the popup stays empty.
    if (!m_detail) return true;
    auto* root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return true;
    addChild(root);
    if (auto* list = Helper::seekByName<eng::ui::ListView*>(root, "ListView_mail"))
        list->setItemsMargin(kMailListMargin);
    if (auto* title = Helper::seekByName<eng::ui::Text*>(root, "Label_title"))
        title->setString(ShownText::cut(m_detail->title.c_str(), ShownText::kTitle));
    if (auto* content = Helper::seekByName<eng::ui::Text*>(root, "Label_content")) {
        // Keeps the width from the layout and leaves the height open, so that a long text wraps
        // and grows downwards instead of being held to the designed box.
        content->setTextAreaSize(eng::Size(content->getContentSize().width, 0));
        content->setString(
            ShownText::cut(m_detail->content.c_str(), ShownText::kBody, ShownText::kBodyBreaks));
    }
    if (eng::ui::Widget* close = Helper::seekWidgetByName(root, "Button_4")) registerBtnClose(close);
    if (auto* sign = Helper::seekByName<eng::ui::Text*>(root, "Label_sign"))
        sign->setString(ShownText::cut(m_detail->sender.c_str(), ShownText::kName));
    fillRewards(root);
    // Two separate questions: hasRewards picks the caption and what a press does, while canCollect
    // below decides whether the button is there at all.
    const bool rewards = MailRules::hasRewards(*m_detail);
    if (auto* caption = Helper::seekByName<eng::ui::Text*>(root, "Label_button_title"))
        caption->setString(rewards ? kCollectCaption : kCloseCaption);
    if (eng::ui::Widget* collect = Helper::seekWidgetByName(root, "Button_lingqu")) {
        collect->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            onButtonTouchEvent(sender, type);
        });
        const bool offered = MailRules::canCollect(*m_detail);
        // Hidden, disabled and untouchable are set together from one value, so the button cannot
        // be left visible but dead, or hidden but still taking touches.
        collect->setVisible(offered);
        collect->setEnabled(offered);
        collect->setTouchEnabled(offered);
    }
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_2"));
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, tw::Kro::KroNetworkServiceEvent::EventTypeMailAction1,
                         [this](void* target, UpdateListenerEvent& event) { onCollected(target, event); });
    return true;
}

MailInfoView::~MailInfoView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Fills two lists in the frame: amounts such as gold and diamonds, cloned from a template per
// kind, and one icon slot per attachment. Without rewards the whole frame is hidden. It reads
// m_detail unchecked, so it may only run after init has found one.
void MailInfoView::fillRewards(eng::ui::Widget* root) {
    eng::ui::Widget* frame = Helper::seekWidgetByName(root, "jianglikuang");
    if (!frame) return;
    if (!MailRules::hasRewards(*m_detail)) {
        frame->setVisible(false);
        return;
    }
    if (auto* amounts = Helper::seekByName<eng::ui::ListView*>(frame, "ListView_63")) {
        amounts->removeAllItems();
        for (const tw::Kro::KroMailAttachment& entry : MailRules::amountEntries(*m_detail)) {
            eng::ui::Widget* model = Helper::seekWidgetByName(frame, amountTemplate(entry.kind));
            eng::ui::Widget* item = model ? model->clone() : nullptr;
            if (!item) continue;
            // A clone takes over the template's visibility, so it is switched on in case the
            // template itself is hidden in the layout.
            item->setVisible(true);
            if (auto* label = Helper::seekByName<eng::ui::TextBMFont*>(item, "BitmapLabel_43")) {
                // The designed width is read before the text changes it, and then serves as an
                // upper limit: with a design of 80, a number 100 wide is set back to 80, while one
                // 60 wide stays at 60.
                const eng::Size layout = label->getContentSize();
                label->setString(std::to_string(entry.count));
                if (label->getContentSize().width > layout.width)
                    label->setContentSize(eng::Size(layout.width, label->getContentSize().height));
            }
            amounts->pushBackCustomItem(item);
        }
        // A list that received no rows is hidden, for instance when the mail holds items but no
        // amounts.
        amounts->setVisible(!amounts->getItems().empty());
    }
    if (auto* items = Helper::seekByName<eng::ui::ListView*>(frame, "ListView_50")) {
        items->setClippingEnabled(true);
        items->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
        items->setItemsMargin(kItemListMargin);
        items->removeAllItems();
        eng::ui::Widget* model = Helper::seekWidgetByName(frame, "Image_9");
        for (const tw::Kro::KroMailAttachment& attachment : m_detail->attachments) {
            eng::ui::Widget* slot = model ? model->clone() : nullptr;
            if (!slot) continue;
            slot->setVisible(true);
            tw::Ref<ItemValue> value = KroNetworkUitls::createItemValue(attachment);
            // An attachment that gives no item value still gets its slot below, only without an
            // icon, so the number of slots follows the attachments.
            if (value) {
                if (BagItemIconWidget* icon = BagItemIconWidget::create(value.Get())) {
                    icon->showTouchTip(true);
                    icon->showCount(true);
                    // Half the slot's width and height puts the icon's position at the slot's
                    // centre.
                    icon->setPosition(
                        eng::Vec2(slot->getContentSize().width / 2, slot->getContentSize().height / 2));
                    slot->addChild(icon);
                }
            }
            items->pushBackCustomItem(slot);
        }
        items->setVisible(!items->getItems().empty());
    }
}

void MailInfoView::onButtonTouchEvent(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || !m_detail) return;
    // With nothing to collect the button works as a plain close button and no command is sent.
    if (!MailRules::hasRewards(*m_detail)) {
        close(false);
        return;
    }
    // The popup is not closed here; onCollected does that once the server has answered, and still
    // needs m_detail to list the rewards.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->SendCommand(new tw::Kro::KroGameServerMailActionCommand(
                                 m_detail->mailId, tw::Kro::KroGameServerMailActionCommand::Action1),
                             true, 0.0f);
}

void MailInfoView::onCollected(void*, UpdateListenerEvent&) {
    if (!m_detail) return;
    if (MailRules::hasRewards(*m_detail)) {
        // A copy: the detail cached on the mail keeps only what the server sent.
        std::vector<tw::Kro::KroMailAttachment> rewards = MailRules::collectedRewards(*m_detail);
        if (AwardItemsMessagePopBox* popup = AwardItemsMessagePopBox::create(kRewardTitle, "", rewards))
            GameApp::getInstance()->showPopBox(popup, true);
    }
    // Fetched once and kept in a local, so that the list request after close does not depend on
    // any member of this popup.
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (handler) handler->setMailDetail(nullptr);
    close(false);
    // The mail list is requested anew, so that it reflects the collected mail as the server now
    // reports it.
    if (handler) handler->onReqMailList();
}
