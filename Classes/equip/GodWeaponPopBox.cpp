/*
 * Popup for a hero's god weapon, redrawn as a whole by reload from the weapon id stored on the
 * hero. init loads the layout, draws once and then subscribes to two server events. The button
 * only sends a command; nothing changes locally until the server answers. A character change
 * stores the new weapon id without drawing, and the upgrade event calls reload, which shows
 * whatever id the hero holds at that moment.
 */
#include "Classes/equip/GodWeaponPopBox.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/CRewardGroup.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/Tools.h"
#include "Classes/equip/GodWeaponRules.h"
#include "Classes/equip/ItemObtain.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"

namespace {

using eng::ui::Widget;
using NamedWidgets::setText;
using NamedWidgets::show;

const char kLayout[] = "shenqi.csb";
const char kActivateImage[] = "common/botton-lab-jihuo.png";
const char kRefineImage[] = "common/botton-lab-jinglian.png";
const eng::Color3B kSkillColour(252, 219, 151);
constexpr int kSkillFontSize = 20;
// The material icons show this count; their label is replaced by held/needed.
constexpr uint32_t kShownMaterialCount = 2;

Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

eng::Vec2 centreOf(const Widget* w) {
    return eng::Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2);
}

// The weapon record's reward group: the materials of the next level; null at the top level.
const CRewardGroup* refineGroupOf(const CEquipItemData* record) {
    // A zero m_spare means there is no group to look up.
    return record && record->m_spare ? CRewardGroup::getRewardGroup(record->m_spare) : nullptr;
}

}  // namespace

// Returns null when init fails, after deleting the box; otherwise the box is autoreleased and the
// caller must add it somewhere to keep it.
GodWeaponPopBox* GodWeaponPopBox::create(CharacterItem* hero) {
    auto* box = new GodWeaponPopBox();
    if (!box->init(hero)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The listeners capture this and must not outlive the popup.
GodWeaponPopBox::~GodWeaponPopBox() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

bool GodWeaponPopBox::init(CharacterItem* hero) {
    if (!hero || !PopBox::init()) return false;
    setName("GodWeaponPopBox");
    // Set before reload, which reads the hero without a null check.
    m_hero = hero;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root.get());
    m_info = seek(m_root.get(), "Label_info2");
    registerBtnClose(seek(m_root.get(), "Button_close"));
    addTouchEventListener(m_root.get(), seek(m_root.get(), "Image_1"));
    if (Widget* button = seek(m_root.get(), "Button_jinglian"))
        button->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    reload();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        for (int code : {static_cast<int>(tw::Kro::KroNetworkServiceEvent::EventTypeCharacterChanged),
                         static_cast<int>(tw::Kro::KroNetworkServiceEvent::EventTypeGodWeaponUpgrade)})
            bus->addListener(this, code, [this](void*, UpdateListenerEvent& e) { onUpdate(e); });
    return true;
}

void GodWeaponPopBox::reload() {
    Widget* root = m_root.get();
    // A weapon id of 0 or below is passed as 0, meaning not activated. For hero 5 the base id is 5
    // * 20 + 4981 = 5081, so weapon id 5083 is level 3, while id 0 shows 5081 at level 1.
    const GodWeaponState state = GodWeaponRules::of(
        m_hero->m_heroId, static_cast<uint32_t>(m_hero->m_godWeaponId > 0 ? m_hero->m_godWeaponId : 0));
    m_baseId = state.baseId;
    m_currentId = state.currentId;
    // The attachment serves only to carry kind and id into createItemValue.
    tw::Kro::KroMailAttachment attachment;
    attachment.kind = tw::Kro::KroPlayerItemTypeEquipment;
    attachment.id = state.currentId;
    tw::Ref<ItemValue> weapon = KroNetworkUitls::createItemValue(attachment);
    if (Widget* holder = seek(root, "Image_daoju")) {
        // reload runs again after each upgrade, so the old icon is removed before the new one goes
        // in.
        holder->removeAllChildren();
        NamedWidgets::putIcon(holder, weapon.Get());
    }
    setText(root, "Label_lv", std::to_string(state.level));
    setText(root, "Label_name", weapon && weapon->m_item ? weapon->m_item->m_name : "");
    setText(root, "Label_info", weapon && weapon->m_item ? weapon->m_item->m_desc : "");
    // May be null for an unknown id; the skill line is then left out and no reward group is found.
    const CEquipItemData* record = CEquipItemData::getEquipItemData(static_cast<int>(state.currentId));
    if (m_info) {
        m_info->removeAllChildren();
        eng::ui::RichText* lines = eng::ui::RichText::create();
        lines->ignoreContentAdaptWithSize(false);
        lines->setContentSize(m_info->getContentSize());
        if (weapon) KroUI::getRichElementsByItem(lines, weapon.Get());
        if (const CSkill* skill = record ? CSkill::getSkill(record->m_godSkillId) : nullptr)
            lines->pushBackElement(eng::ui::RichElementText::create(
                kSkillLineTag, kSkillColour, 255, Tools::getFormatString("【被动】%s", skill->m_name.c_str()),
                "Arial", kSkillFontSize));
        m_info->addChild(lines);
        // The text has to be laid out before its height is read below.
        lines->formatText();
        const eng::Size size = m_info->getContentSize();
        const float h = lines->getContentSize().height;
        // Lines the text up with the top of the area. With an area 200 high and text 120 high, y
        // is 100 + 40 = 140, and text centred there reaches up to 200.
        lines->setPosition(eng::Vec2(size.width / 2, size.height / 2 + (size.height - h) / 2));
    }
    const CRewardGroup* group = refineGroupOf(record);
    // All slots are emptied first, because the next step may need fewer materials than the last
    // one showed.
    for (int i = 0; i < kMaterialSlots; ++i)
        if (Widget* slot = seek(root, "Image_daoju" + std::to_string(i))) slot->removeAllChildren();
    // An inactive weapon shows just the activation item in slot 0, even if its record has a reward
    // group.
    if (!state.active) {
        fillMaterial(0, tw::Kro::KroPlayerItemTypeEquipment, state.activationItemId,
                     GodWeaponRules::kActivationCount);
    } else if (group) {
        int slot = 0;
        for (const auto& entry : group->m_rewards) {
            // Rewards beyond the last slot are not drawn. A null reward still uses up its slot, so
            // later ones keep their positions.
            if (slot >= kMaterialSlots || slot >= static_cast<int>(group->m_rewards.size())) break;
            if (entry) fillMaterial(slot, entry->m_kind, entry->m_id, entry->m_count);
            ++slot;
        }
    }
    // The button is made visible again here, as the top-level branch below may hide it.
    if (auto* button = eng::ui::Helper::seekByName<eng::ui::Button*>(root, "Button_jinglian")) {
        button->setVisible(true);
        button->loadTextureNormal(state.active ? kRefineImage : kActivateImage);
    }
    show(root, "Image_upgrade", state.active);
    show(root, "Label_unlock", !state.active);
    // An active weapon with no reward group is at its top level. The unlock label is reused for
    // that message and the button goes away, so no further request can be sent from here.
    if (!group && state.active) {
        show(root, "Image_upgrade", false);
        show(root, "Label_unlock", true);
        setText(root, "Label_unlock", "已升到最高级");
        show(root, "Button_jinglian", false);
    } else {
        setText(root, "BitmapLabel_13", Tools::getFormatString("Lv%u", state.level));
        // Current and next level side by side: a level 3 weapon gives Lv3 and Lv4.
        setText(root, "BitmapLabel_13_0", Tools::getFormatString("Lv%u", state.level + 1));
    }
}

// Adds an icon without clearing the slot, so reload must have emptied it. A missing holder, item
// or icon leaves the slot blank.
void GodWeaponPopBox::fillMaterial(int slot, uint32_t kind, uint32_t id, uint32_t needed) {
    Widget* holder = seek(m_root.get(), "Image_daoju" + std::to_string(slot));
    tw::Ref<ItemValue> item = ItemValue::createByType(kind, id);
    if (!holder || !item) return;
    item->m_count = kShownMaterialCount;
    BagItemIconWidget* icon = BagItemIconWidget::create(item.Get());
    if (!icon) return;
    icon->setPosition(centreOf(holder));
    icon->showCount(true);
    BagItems* bag = BagItems::peekInstance();
    // Looked up by id and kind together; without a bag it counts as 0. Holding 3 of 10 gives the
    // label 3/10.
    const uint32_t held = bag ? bag->getItemCountById(id, kind) : 0;
    if (eng::ui::TextBMFont* count = icon->getCountLabel())
        count->setString(Tools::getFormatString("%u/%u", held, needed));
    icon->setTouchEnabled(true);
    // The listener captures this reference, which keeps the item alive for later taps once the
    // function has returned.
    tw::Ref<ItemValue> shown = item;
    icon->addTouchEventListener([shown](eng::Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED) ItemObtain::show(shown.Get());
    });
    holder->addChild(icon);
}

void GodWeaponPopBox::onButtonTouchEvent(eng::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    // The same request activates and refines; the server checks the materials.
    handler->SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(
                             new tw::Kro::KroGameServerGodWeaponUpgradeCommand(m_hero->m_heroId)),
                         true, 1.0f);
}

// Storing the id and drawing it are separate steps: the character change updates the hero, the
// upgrade event redraws.
void GodWeaponPopBox::onUpdate(UpdateListenerEvent& event) {
    if (event.type == tw::Kro::KroNetworkServiceEvent::EventTypeGodWeaponUpgrade) {
        reload();
        return;
    }
    auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
    // The type is confirmed before the cast below, which is valid only for a character change.
    if (!net || net->type != tw::Kro::KroNetworkServiceEvent::EventTypeCharacterChanged) return;
    // The notify's godWeaponLevel is stored as the weapon id, and reload works out the level from
    // it.
    auto* changed = static_cast<tw::Kro::KroCharacterChangedNotify*>(net);
    // Another hero's update leaves this weapon as it is.
    if (changed->character &&
        GodWeaponRules::notifyConcerns(m_hero->m_heroId, changed->character->characterId))
        m_hero->m_godWeaponId = static_cast<int>(changed->character->godWeaponLevel);
}
