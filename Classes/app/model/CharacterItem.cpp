/*
 * Answers what a hero can do next (summon, star, skill, equipment) from the hero's own progress,
 * the bag's counts and the star, level and skill tables. init() with a definition fixes the summon
 * cost; the worn slots are filled later, and an entry with count 0 there means an empty slot. The
 * bag is only peeked at, so no question creates it. upgrade() raises a fighter's level, and
 * compare() gives the display order, with summonable heroes first.
 */
#include "Classes/app/model/CharacterItem.h"

#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/ItemBase.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/CharacterStarData.h"
#include "Classes/data/SkillUpdateData.h"

namespace {

// Fragments the star row asks for, the default without a row.
uint32_t starFragments(unsigned key) {
    const CharacterStarData* row = CharacterStarData::getData(key);
    return row ? row->m_fragments : CharacterItem::kDefaultFragments;
}

uint32_t levelRequirement(int job, unsigned level) {
    const CRoleLevelData* row =
        CRoleData::getRoleLevelData(static_cast<unsigned>(job), static_cast<int>(level));
    return row ? row->m_exp : 0;
}

unsigned heroLevelCap() {
    const PlayerDatas* player = PlayerDatas::getInstance();
    return player ? player->getCharacterLimitLevel() : 0;
}

}  // namespace

tw::Ref<CharacterItem> CharacterItem::create() {
    tw::Ref<CharacterItem> c(new CharacterItem());
    if (!c->init()) return nullptr;
    return c;
}

bool CharacterItem::init(const CCharacterDataBase* definition) {
    if (!definition) return false;
    cloneBase(definition);
    // The first term looks up the star before 0, which the table never lists.
    m_summonCost = 0;
    // For start star 2 this adds the default 10 and the rows of star 0 and star 1; with rows of 20
    // and 50 the cost is 80.
    for (unsigned i = 0; i <= m_startStar; ++i) m_summonCost += starFragments(i - 1u);
    return true;
}

tw::Ref<CharacterItem> CharacterItem::clone() const {
    tw::Ref<CharacterItem> c = create();
    c->clonePro(this);
    for (int i = 0; i < kSlots; ++i)
        if (m_wornItems[i]) c->m_wornItems[i] = m_wornItems[i]->clone();
    if (m_fragmentEntry) c->m_fragmentEntry = m_fragmentEntry->clone();
    // create() runs the init() without a definition, which works out no summon cost, so the cost
    // is copied.
    c->m_summonCost = m_summonCost;
    return c;
}

// The count is read from the bag on each call, not from the remembered entry. m_fragmentEntry is
// set only while empty, so a clone keeps its own copy.
uint32_t CharacterItem::getFragmentCount() {
    BagItems* bag = BagItems::peekInstance();
    ItemValue* entry = bag ? bag->getCharFragmentFromBag(m_heroId) : nullptr;
    if (!entry) return 0;
    if (!m_fragmentEntry) m_fragmentEntry = entry;
    return entry->m_count;
}

uint32_t CharacterItem::getNextFragmentCount() const {
    if (m_star < 0) return m_summonCost;
    return starFragments(static_cast<unsigned>(m_star));
}

uint32_t CharacterItem::getCharacterUpgradeStarCost(int star) {
    const CharacterStarData* row = CharacterStarData::getData(static_cast<unsigned>(star));
    return row ? row->m_cost : 0;
}

bool CharacterItem::isCanSummon() {
    if (isHas()) return false;
    uint32_t n = getFragmentCount();
    return n != 0 && n >= getNextFragmentCount();
}

bool CharacterItem::isCanUpgradeStar() {
    if (isFullStar()) return false;
    uint32_t n = getFragmentCount();
    if (m_star < 0) return n >= m_summonCost;
    return n >= starFragments(static_cast<unsigned>(m_star));
}

bool CharacterItem::isFullEquip() const {
    for (const tw::Ref<ItemValue>& worn : m_wornItems)
        if (!worn || worn->m_count == 0) return false;
    return true;
}

bool CharacterItem::checkCanEquip(int slot) const {
    if (slot < 0 || slot >= kSlots) return false;
    const ItemValue* worn = m_wornItems[slot].Get();
    if (!worn || worn->m_count != 0) return false;
    const BagItems* bag = BagItems::peekInstance();
    if (!bag) return false;
    const uint32_t id = worn->getItemId();
    const ItemValue* held = bag->getItemById(id, static_cast<uint32_t>(worn->getItemMainType()));
    // The bag can provide a piece whole or by composing it: with a piece count of 20, 20 fragments
    // are enough without a finished piece. The level rule comes last, so a piece needing level 30
    // is refused at level 29.
    if (!bag->checkEquipCompose(id) && !(held && held->m_count != 0)) return false;
    const auto* equip = dynamic_cast<const EquipItem*>(worn->getItem());
    return equip && equip->m_levelNeed <= m_level;
}

bool CharacterItem::isHasCanEquip() const {
    if (!isHas()) return false;
    for (int slot = 0; slot < kSlots; ++slot)
        if (checkCanEquip(slot)) return true;
    return false;
}

void CharacterItem::equipItem(ItemValue* entry, int slot) {
    if (slot < 0 || slot >= kSlots) return;
    m_wornItems[slot] = entry;
}

int CharacterItem::getSkillOpenQuality(int skill) { return skill >= 0 && skill < kSkillSlots ? skill : 0; }

// At hero level 35 the limits are 35 for skills 0 and 1, 15 for skill 2, and 0 for skill 3, where
// 35 - 40 is raised to 0.
int CharacterItem::getSkillUpgradeLimitLv(int level, int skill) {
    int limit = level;
    if (skill == 3) limit = level - 40;
    if (skill == 2) limit = level - 20;
    return limit < 0 ? 0 : limit;
}

uint32_t CharacterItem::getSkillUpgradeCost(int skill, unsigned skillLevel) {
    if (skill < 0 || skill >= kSkillSlots) return 0;
    const SkillUpdateData* row = SkillUpdateData::getData(skillLevel);
    return row ? row->m_costs[skill] : 0;
}

// Needs a skill point and one open skill strictly below its limit; the cost of the step is not
// looked at.
bool CharacterItem::isCanUpgradeSkill() const {
    const PlayerDatas* player = PlayerDatas::getInstance();
    if (!player || player->m_skillPoints < 1) return false;
    const int quality = getQuality();
    for (int skill = 0; skill < kSkillSlots; ++skill) {
        if (checkSkillOpen(quality, skill) &&
            m_skillLevels[skill] < getSkillUpgradeLimitLv(static_cast<int>(m_level), skill))
            return true;
    }
    return false;
}

void CharacterItem::upgrade(CCharacterData* fighter, uint32_t experience) {
    if (!fighter) return;
    const unsigned cap = heroLevelCap();
    unsigned level = fighter->m_level;
    fighter->m_experience += experience;
    uint32_t need = fighter->m_nextExperience;
    // With cap 20, level 19 at 50 of 100 gains 80: 130 - 100 leaves 30 at level 20, if that level
    // asks for more than 30. A fighter at the cap that fills its bar is counted to 21, set back to
    // 20 and left with a full bar, the state isMaxExp() looks for.
    if (fighter->m_experience >= need && level <= cap) {
        // Bounded by the cap: every turn raises the level by one.
        while (true) {
            ++level;
            if (level > cap) {
                const uint32_t full = levelRequirement(fighter->m_role, cap);
                fighter->m_experience = full;
                fighter->m_nextExperience = full;
                level = cap;
                break;
            }
            fighter->m_experience -= need;
            need = levelRequirement(fighter->m_role, level);
            fighter->m_nextExperience = need;
            if (fighter->m_experience < need) break;
        }
    }
    // This cuts something only for a fighter above the cap, which skips the loop; its surplus
    // experience is reduced to a full bar.
    if (fighter->m_experience > fighter->m_nextExperience) fighter->m_experience = fighter->m_nextExperience;
    fighter->m_level = level;
}

bool CharacterItem::isMaxExp(const CCharacterData* fighter) {
    return fighter && fighter->m_level >= heroLevelCap() &&
           fighter->m_experience == fighter->m_nextExperience;
}

// The keys are, in order: can be summoned, owned, then the fragment count for two heroes not
// owned, or level, grade and star for two owned ones. Two summonable heroes count as equal
// whatever their fragments.
bool CharacterItem::compare(CharacterItem* other, bool tie) {
    const bool summon = isCanSummon();
    const bool otherSummon = other->isCanSummon();
    if (summon && otherSummon) return tie;
    if (summon != otherSummon) return summon;
    const bool has = isHas();
    const bool otherHas = other->isHas();
    if (has != otherHas) return has;
    if (!has) {
        const uint32_t n = getFragmentCount();
        const uint32_t otherN = other->getFragmentCount();
        return n == otherN ? tie : n > otherN;
    }
    if (m_level != other->m_level) return m_level > other->m_level;
    if (m_grade != other->m_grade) return m_grade > other->m_grade;
    if (m_star != other->m_star) return m_star > other->m_star;
    return tie;
}
