/*
 * Shows one hero slot's item and drives its button from two counts: the slot item's own count,
 * where nonzero means worn, and the count of the same item in the bag. init builds the layout and
 * registers with the update bus and the guide; bag changes refresh the display through
 * onResumeBtn. Pressing the button with a piece in the bag only sends a request. The server's
 * reply sets m_equipped and closes the box, and the destructor then reports the slot through
 * onEquipped.
 */
#include "Classes/equip/EquipLoadPopBox.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/equip/ItemObtain.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"

namespace {

using eng::ui::Widget;
using NamedWidgets::setText;
using NamedWidgets::show;

const char kLayout[] = "equipwindows.csb";
constexpr int kBagChanged = 10005;
const eng::Color3B kRed(255, 0, 0);

Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

}  // namespace

EquipLoadPopBox* EquipLoadPopBox::create(CharacterItem* hero, unsigned slot) {
    auto* box = new EquipLoadPopBox();
    // On a failed init the destructor still runs and removes any registrations; onEquipped is not
    // called, as m_equipped is still false.
    if (!box->init(hero, slot)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The callback runs while the box is being destroyed, so it should work from the slot number and
// not use the box. Both registrations must go because their lambdas hold this pointer.
EquipLoadPopBox::~EquipLoadPopBox() {
    if (m_equipped && onEquipped) onEquipped(m_slot);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

// Null without a hero, for a slot outside the worn items or for an empty slot. The callers rely on
// this one check before they use m_hero or m_slot.
ItemValue* EquipLoadPopBox::slotItem() const {
    return m_hero && m_slot < static_cast<unsigned>(CharacterItem::kSlots) ? m_hero->m_wornItems[m_slot].Get()
                                                                           : nullptr;
}

// Matches on id and main type together, and is looked up afresh on each call, so the count follows
// bag changes.
ItemValue* EquipLoadPopBox::bagEntry() const {
    ItemValue* item = slotItem();
    BagItems* bag = BagItems::peekInstance();
    if (!item || !bag) return nullptr;
    return bag->getItemById(item->getItemId(), static_cast<uint32_t>(item->getItemMainType()));
}

// An empty slot is not a failure: the layout, the button and the bus listeners are skipped, but
// the box still registers with the guide and returns true.
bool EquipLoadPopBox::init(CharacterItem* hero, unsigned slot) {
    if (!PopBox::init()) return false;
    setName("EquipLoadPopBox");
    // Hero and slot must be set before the first slotItem call, which reads both.
    m_hero = hero;
    m_slot = slot;
    if (ItemValue* item = slotItem()) {
        m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
        if (!m_root) return false;
        addChild(m_root.get());
        Widget* root = m_root.get();
        if (Widget* holder = seek(root, "Image_equipicon"))
            if (BagItemIconWidget* icon = BagItemIconWidget::create(item)) {
                icon->setPosition(
                    eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
                holder->addChild(icon);
            }
        setText(root, "Label_name", item->m_item ? item->m_item->m_name : "");
        // The layout's own colour is saved before onResumeBtn can turn the label red, so it can be
        // restored once the bag holds a piece.
        if (Widget* count = seek(root, "BitmapLabel_9")) m_countColor = count->getColor();
        Widget* desc = seek(root, "Label_desc_1");
        // Clears the label first, because for equipment it serves only as the frame for the rich
        // text added below.
        setText(root, "Label_desc_1", "");
        const std::string description = item->m_item ? item->m_item->m_desc : "";
        if (item->isEquip()) {
            if (desc) {
                eng::ui::RichText* lines = eng::ui::RichText::create();
                // With a fixed content size the rich text wraps inside the label's area instead of
                // growing with its content.
                lines->ignoreContentAdaptWithSize(false);
                lines->setContentSize(desc->getContentSize());
                lines->setPosition(
                    eng::Vec2(desc->getContentSize().width / 2, desc->getContentSize().height / 2));
                KroUI::getRichElementsByItem(lines, item);
                desc->addChild(lines);
            }
            const auto* equip = dynamic_cast<const EquipItem*>(item->getItem());
            // An item that is not an EquipItem needs level 0 and is never marked red. A hero with
            // m_level 9 is shown as level 10, so a need of 10 stays normal and 11 turns red. The
            // sum is done in 64 bits so that it cannot wrap.
            const uint32_t need = equip ? equip->m_levelNeed : 0;
            setText(root, "Label_need_lv", std::to_string(need));
            // The level as shown counts from 1.
            if (static_cast<uint64_t>(hero->m_level) + 1 < need)
                for (const char* name : {"Label_11_0", "Label_11", "Label_need_lv"})
                    if (Widget* w = seek(root, name)) w->setColor(kRed);
            setText(root, "Label_desc_2", description);
        } else {
            setText(root, "Label_desc_1", description);
        }
        addTouchEventListener(root, seek(root, "Image_bg"));
        onResumeBtn();
        if (Widget* button = seek(root, "Button_equip"))
            button->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        registerBtnClose(seek(root, "Button_13"));
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            for (int code :
                 {kBagChanged, static_cast<int>(tw::Kro::KroNetworkServiceEvent::EventTypeEquipChar)})
                bus->addListener(this, code, [this](void*, UpdateListenerEvent& e) { onUpdate(e); });
    }
    // The guide calls doGuideStep through this listener, so it may ask for a step at a time when
    // the layout was not built; the root and button are checked there for that reason.
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) { return doGuideStep(step, flag); });
    return true;
}

// Chooses one of three images: worn shows Image_ok, not worn but in the bag Image_equip, and
// neither Image_get. A worn piece with no spare in the bag therefore shows a red 0 together with
// Image_ok.
void EquipLoadPopBox::onResumeBtn() {
    ItemValue* item = slotItem();
    Widget* root = m_root.get();
    if (!item || !root) return;
    ItemValue* held = bagEntry();
    const uint32_t count = held ? held->m_count : 0;
    setText(root, "BitmapLabel_9", std::to_string(count));
    if (Widget* label = seek(root, "BitmapLabel_9")) label->setColor(count == 0 ? kRed : m_countColor);
    // All three are hidden first, so a refresh after a bag change cannot leave the former state
    // visible.
    for (const char* name : {"Image_equip", "Image_get", "Image_ok"}) show(root, name, false);
    if (item->m_count == 0)
        show(root, count != 0 ? "Image_equip" : "Image_get", true);
    else
        show(root, "Image_ok", true);
}

// Acts on release only, and repeats the choice of onResumeBtn from the current counts, so the
// action fits the image shown.
void EquipLoadPopBox::onButtonTouchEvent(eng::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    if (UiGuide* guide = UiGuide::get()) {
        // Both guide steps point at this same button, so a press reports both, before any branch
        // can close the box.
        guide->doStep(kStepEquip, UiGuide::kFlagAdvance);
        guide->doStep(kStepEquipAgain, UiGuide::kFlagAdvance);
    }
    ItemValue* item = slotItem();
    if (!item) return;
    if (item->m_count != 0) {
        close(false);
        return;
    }
    ItemValue* held = bagEntry();
    if (held && held->m_count != 0) {
        // The box stays open after the request; onUpdate closes it when the reply arrives. The
        // slot has passed the range check in slotItem by now.
        if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
            handler->onReqEquipChar(m_hero->m_heroId, static_cast<uint8_t>(m_slot), item->getItemId());
        return;
    }
    ItemObtain::show(item);
}

void EquipLoadPopBox::onUpdate(UpdateListenerEvent& event) {
    // The bag event must be handled first, because the cast below is unchecked and valid only for
    // network events.
    if (event.type == kBagChanged) {
        onResumeBtn();
        return;
    }
    auto* reply = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
    if (reply && reply->type == tw::Kro::KroNetworkServiceEvent::EventTypeEquipChar) {
        // Set before closing, since the destructor reads the flag to decide whether to call
        // onEquipped.
        m_equipped = true;
        close(false);
    }
}

// The result tells whether the step belongs to this box, not whether anything was shown: both
// equip steps answer true even when flag is set or the button is absent.
bool EquipLoadPopBox::doGuideStep(GuideStep* step, bool flag) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !step) return false;
    Widget* button = seek(m_root.get(), "Button_equip");
    const int type = guide->getStepType(step);
    if (type == kStepEquip) {
        // The first equip step is shown only while the hero can really fill the slot; the other
        // step below has no such condition.
        if (!flag && m_hero && m_hero->checkCanEquip(static_cast<int>(m_slot)) && button)
            guide->showStep(step, button);
        return true;
    }
    if (type == kStepEquipAgain) {
        if (!flag && button) guide->showStep(step, button);
        return true;
    }
    return false;
}
