/*
 * Copies item definitions and finds which heroes wear an equipment piece. clone gets an empty
 * object of the right class from the virtual createCloneItemBase and lets the virtual copyPros
 * fill it, so a subclass with its own fields overrides both. The worn-hero list depends on the
 * hero tables, so a copy shares it only while the load it was found at is still current.
 */
#include "Classes/app/model/ItemBase.h"

#include <algorithm>
#include <iterator>

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/DataRecord.h"

bool isPlayableHero(const CCharacterDataBase& hero) { return hero.m_defByte == 1; }

tw::Ref<ItemBase> ItemBase::clone() const {
    tw::Ref<ItemBase> copy = createCloneItemBase();
    copyPros(copy.Get());
    return copy;
}

tw::Ref<ItemBase> ItemBase::createCloneItemBase() const { return tw::Ref<ItemBase>(new ItemBase()); }

void ItemBase::copyPros(ItemBase* t) const {
    if (!t) return;
    t->m_id = m_id;
    t->m_name = m_name;
    t->m_key = m_key;
    t->m_mainType = m_mainType;
    t->m_subType = m_subType;
    t->m_sellPrice = m_sellPrice;
    t->m_desc = m_desc;
    t->m_desc2 = m_desc2;
    t->m_iconName = m_iconName;
    t->m_quality = m_quality;
    t->m_u16Value = m_u16Value;
    t->m_u32Value = m_u32Value;
    t->m_bEnchantable = m_bEnchantable;
    t->m_enchantLevel = m_enchantLevel;
    t->m_enchantExp = m_enchantExp;
    t->m_targetId = m_targetId;
    t->m_pieceCount = m_pieceCount;
    t->m_extraValue = m_extraValue;
    t->m_expValue = m_expValue;
    std::copy(std::begin(m_sources), std::end(m_sources), t->m_sources);
}

tw::Ref<ItemBase> EquipItem::createCloneItemBase() const { return tw::Ref<ItemBase>(new EquipItem()); }

void EquipItem::copyPros(ItemBase* target) const {
    // The shared fields go first because initWornHeros below searches by the target's m_id.
    ItemBase::copyPros(target);
    EquipItem* t = dynamic_cast<EquipItem*>(target);
    // A target that is not an EquipItem keeps just the shared fields; a null one ends here too.
    if (!t) return;
    t->m_levelNeed = m_levelNeed;
    t->m_equipExtra = m_equipExtra;
    std::copy(std::begin(m_baseAttrs), std::end(m_baseAttrs), t->m_baseAttrs);
    std::copy(std::begin(m_growAttrs), std::end(m_growAttrs), t->m_growAttrs);
    // The stamp is tableLoads() + 1, which leaves 0 free for "not searched yet". A list found at
    // count 3 carries 4; once the count is 4 the test wants 5, and the target searches again.
    if (m_wornAtLoad != 0 && m_wornAtLoad == tableLoads() + 1) {
        t->m_wornHeroes = m_wornHeroes;  // the entries never change
        t->m_wornAtLoad = m_wornAtLoad;
    } else {
        t->initWornHeros();
    }
}

void EquipItem::initWornHeros() {
    m_wornAtLoad = tableLoads() + 1;
    m_wornHeroes.clear();
    for (const tw::Ref<CCharacterDataBase>& hero : CCharacterDataBase::getAllRoles()) {
        if (!isPlayableHero(*hero)) continue;
        for (size_t g = 0; g < hero->m_grades.size(); ++g) {
            const unsigned* ids = hero->m_grades[g]->m_equipIds;
            // The six slots of a grade are searched up to the first match, so a piece listed twice
            // in one grade still gives one entry, while a hero who wears it at two grades gives
            // two.
            if (std::find(ids, ids + 6, m_id) != ids + 6)
                m_wornHeroes.push_back(
                    tw::Ref<ItemWornHero>(new ItemWornHero(hero->m_heroId, static_cast<uint32_t>(g))));
        }
    }
}
