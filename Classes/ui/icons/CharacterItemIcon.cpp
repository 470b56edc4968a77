/*
 * Builds the slot once and then redraws it on every update. The stars and the three marks are
 * cloned in init and kept as children; an update hides them all and shows only those that fit. The
 * item's count decides the state: not 0 means worn, 0 means wanted. The picture made by the base
 * class is then attached to the widget itself or to the chosen mark, and coloured last.
 */
#include "Classes/ui/icons/CharacterItemIcon.h"

#include "Classes/app/model/BagItems.h"
#include "Classes/ui/icons/IconRules.h"
#include "Classes/ui/icons/IconTemplates.h"

CharacterItemIcon* CharacterItemIcon::create(ItemValue* item, EquipSlotHero* hero) {
    auto* w = new CharacterItemIcon();
    if (!w->init(item, hero)) {
        w->release();
        return nullptr;
    }
    w->autorelease();
    return w;
}

bool CharacterItemIcon::init(ItemValue* item, EquipSlotHero* hero) {
    if (!ItemIconWidget::init(item)) return false;
    m_hero = hero;
    for (int i = 0; i < IconRules::kMaxStars; ++i)
        if ((m_stars[i] = IconTemplates::cloneStar(i))) addChild(m_stars[i].get());
    if ((m_noEquip = IconTemplates::cloneNoEquip())) addChild(m_noEquip.get());
    if ((m_cannotEquip = IconTemplates::cloneCannotEquip())) addChild(m_cannotEquip.get());
    if ((m_canEquip = IconTemplates::cloneCanEquip())) addChild(m_canEquip.get());
    if (item) updateData(item, hero, true);
    return true;
}

// Reads m_hero without a test; updateData returns before this call when there is no hero.
eng::ui::Widget* CharacterItemIcon::markFor(bool available, const ItemValue& item) const {
    const auto* equip = dynamic_cast<const EquipItem*>(item.getItem());
    unsigned levelNeed = equip ? equip->m_levelNeed : 0;
    switch (IconRules::emptySlotMark(available, equip != nullptr, m_hero->getSlotHeroLevel(), levelNeed)) {
        case IconRules::SlotMark::CanEquip:
            return m_canEquip.get();
        case IconRules::SlotMark::CannotEquip:
            return m_cannotEquip.get();
        default:
            return m_noEquip.get();
    }
}

void CharacterItemIcon::updateData(ItemValue* item, EquipSlotHero* hero, bool onlyIfChanged) {
    m_hero = hero;
    if (!hero) return;
    // Drops the old picture and makes a new one without a parent, so it must run before the
    // picture is attached below.
    ItemIconWidget::updateData(item);
    for (eng::ui::Widget* mark : {m_noEquip.get(), m_cannotEquip.get(), m_canEquip.get()})
        if (mark) mark->setVisible(false);
    for (const auto& star : m_stars)
        if (star) star->setVisible(false);
    if (!m_item || !m_item->getItem()) return;
    bool gray;
    if (m_item->m_count != 0) {
        removeChildByTag(kIconTag);
        if (m_icon) addChild(m_icon.get(), 5, kIconTag);
        for (int i = 0; i < IconRules::kMaxStars; ++i)
            if (m_stars[i])
                m_stars[i]->setVisible(IconRules::equipStarShown(i, m_item->getItem()->m_enchantLevel));
        gray = false;
    } else {
        BagItems* bag = BagItems::getInstance();
        uint32_t id = m_item->getItemId();
        // Being able to forge the piece counts as much as owning it. Without a bag the answer is
        // no, which leads to the NoEquip mark.
        bool available =
            bag && (bag->checkEquipCompose(id) ||
                    bag->getItemCountById(id, static_cast<uint32_t>(m_item->getItemMainType())) != 0);
        if (eng::ui::Widget* mark = markFor(available, *m_item)) {
            mark->setVisible(true);
            mark->removeChildByTag(kIconTag);
            // As a child of the mark, the picture appears and disappears with it.
            if (m_icon) mark->addChild(m_icon.get(), 5, kIconTag);
        }
        gray = true;
    }
    setIconGray(gray, onlyIfChanged);
}
