/*
 * Works out what feeding materials to one piece of equipment yields. select turns the grade's step
 * widths into running totals, add, remove and autoChoose edit the chosen pieces, and preview walks
 * their summed experience through the steps to a level and a gold cost. No result is cached, so
 * preview follows the choices as they stand at the call. select must come first: before it add
 * refuses and preview gives level 0 at no cost.
 */
#include "Classes/equip/SmithyCalculator.h"

#include <algorithm>

#include "Classes/data/EquipUpgradeData.h"

namespace {

const char* const kEnchantGrades[SmithyCalculator::kLevelLimit + 1] = {
    "未附魔", "普通附魔", "高级附魔", "专家级附魔", "宗师级附魔", "传说级附魔"};

// Main types as the bag stores them.
constexpr int32_t kMainItem = 0;
constexpr int32_t kMainHeroFragment = 2;
constexpr int32_t kMainEquipFragment = 3;
constexpr int32_t kMainHero = 4;
constexpr int32_t kSubEnchantMaterial = 3;

}  // namespace

SmithyGrade SmithyGrade::fromTable(unsigned grade) {
    SmithyGrade out;
    const EquipUpgradeData* row = EquipUpgradeData::getData(grade);
    if (!row) return out;
    out.maxLevel = row->m_maxLevel;
    out.exps.assign(row->m_exps.begin(), row->m_exps.end());
    out.costs.assign(row->m_costs.begin(), row->m_costs.end());
    return out;
}

const char* SmithyCalculator::enchantGradeName(unsigned level) {
    return kEnchantGrades[std::min(level, kLevelLimit)];
}

bool SmithyCalculator::acceptsMaterial(int32_t mainType, int32_t subType) {
    if (mainType == kMainItem) return subType == kSubEnchantMaterial;
    return mainType != kMainHeroFragment && mainType != kMainEquipFragment && mainType != kMainHero;
}

void SmithyCalculator::sortMaterials(std::vector<SmithyMaterial>& materials) {
    // The second stable pass keeps the order of the first inside each group: equipment 10, item
    // 50, item 20 becomes item 20, item 50, equipment 10.
    std::stable_sort(materials.begin(), materials.end(),
                     [](const SmithyMaterial& a, const SmithyMaterial& b) { return a.exp < b.exp; });
    std::stable_partition(materials.begin(), materials.end(),
                          [](const SmithyMaterial& m) { return m.mainType == kMainItem; });
}

void SmithyCalculator::select(const SmithyGrade& grade, unsigned level, uint32_t expInLevel) {
    m_selected = true;
    // A table with more steps than the names and the cumulative table hold is cut at the limit.
    m_max = std::min(grade.maxLevel, kLevelLimit);
    m_level = std::min(level, m_max);
    m_expInLevel = expInLevel;
    m_costs = grade.costs;
    m_cumulative[0] = 0;
    // Steps the grade lacks still get a width, so the totals keep rising and levelOfValue can
    // search all of them. Maximum 2 with widths 100 and 300 gives 0, 100, 400, 1400, 2400, 3400,
    // 4400.
    for (unsigned k = 0; k <= kLevelLimit; ++k) {
        uint32_t w = kMissingStepExp;
        if (k + 1 <= m_max && k < grade.exps.size()) w = grade.exps[k];
        m_cumulative[k + 1] = m_cumulative[k] + w;
    }
    m_startValue = m_cumulative[m_level] + expInLevel;
    m_choices.clear();
}

uint64_t SmithyCalculator::stepWidth(unsigned k) const {
    return k <= kLevelLimit ? m_cumulative[k + 1] - m_cumulative[k] : 0;
}

unsigned SmithyCalculator::levelOfValue(uint64_t value) const {
    for (unsigned i = 0; i <= kLevelLimit; ++i) {
        if (value < m_cumulative[i + 1]) return i;
    }
    return kLevelLimit;
}

uint64_t SmithyCalculator::pool() const {
    uint64_t sum = 0;
    // The count is widened before the multiplication, which would otherwise wrap at 32 bits.
    for (const SmithyChoice& c : m_choices) sum += static_cast<uint64_t>(c.count) * c.exp;
    return sum;
}

// The pointer goes into m_choices, so the next push_back or erase may invalidate it.
SmithyChoice* SmithyCalculator::findChoice(const SmithyMaterial& material) {
    for (SmithyChoice& c : m_choices) {
        if (c.itemId == material.itemId && c.mainType == material.mainType) return &c;
    }
    return nullptr;
}

const SmithyChoice* SmithyCalculator::findChoice(const SmithyMaterial& material) const {
    return const_cast<SmithyCalculator*>(this)->findChoice(material);
}

uint32_t SmithyCalculator::chosenCount(const SmithyMaterial& material) const {
    const SmithyChoice* c = findChoice(material);
    return c ? c->count : 0;
}

bool SmithyCalculator::add(const SmithyMaterial& material) {
    // The test looks at the level before this piece, so the last piece taken may overshoot the
    // maximum.
    if (!m_selected || preview().level >= m_max) return false;
    SmithyChoice* c = findChoice(material);
    if (c && c->count >= material.owned) return false;
    if (!c) {
        if (material.owned == 0) return false;
        m_choices.push_back({material.itemId, material.mainType, 0, material.exp});
        c = &m_choices.back();
    }
    ++c->count;
    return true;
}

bool SmithyCalculator::remove(const SmithyMaterial& material) {
    SmithyChoice* c = findChoice(material);
    if (!c || c->count == 0) return false;
    // A choice that drops to zero is erased, so an empty list means nothing is chosen.
    if (--c->count == 0) {
        m_choices.erase(m_choices.begin() + (c - m_choices.data()));
    }
    return true;
}

unsigned SmithyCalculator::autoChoose(const std::vector<SmithyMaterial>& materials, bool upgradable) {
    if (!m_selected || !upgradable) return 0;
    unsigned taken = 0;
    for (const SmithyMaterial& m : materials) {
        while (preview().level < m_max && add(m)) ++taken;
        if (preview().level >= m_max) break;
    }
    return taken;
}

SmithyPreview SmithyCalculator::preview() const {
    SmithyPreview out;
    out.level = m_level;
    if (!m_selected) return out;
    uint64_t left = pool();
    if (left == 0) return out;
    unsigned level = m_level;
    uint64_t e = m_expInLevel;
    // With 40 of 100 filled at level 0, maximum 2, widths 100 and 300, gold 2 and 5 per point and
    // a pool of 200: 60 points cost 120 and finish the step, the other 140 cost 700 at level 1,
    // giving level 1 for 820.
    while (level < m_max) {
        const uint64_t width = stepWidth(level);
        // A piece already past its step's width needs nothing more, not a wrapped-around amount.
        const uint64_t need = width > e ? width - e : 0;
        const uint64_t used = std::min(left, need);
        const uint32_t perPoint = level < m_costs.size() ? m_costs[level] : 0;
        out.cost += used * perPoint;
        left -= used;
        if (level + 1 == m_max) left = 0;  // what passes the last level is dropped, unpaid
        if (left == 0) {
            if (used == need) ++out.level;
            break;
        }
        ++out.level;
        ++level;
        e = 0;
    }
    return out;
}
