// Relationships of a fighter: which are active, from the player's record or an opponent's battle
// data, and the attribute sums of their skills (kept while a battle runs).
#include <vector>

#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/CCharacterDataInternal.h"

using namespace battlemath;
using fighter::sumPassive;

namespace {

// RelationShip::m_kind: when a relationship is active.
enum RelationKind {
    RelationInFormation = 0,  // the hero stands in the formation
    RelationPartners = 1,     // and its partners (up to three) too
    RelationStar = 2,         // and its star reaches the relationship's
    RelationJobCount = 3,     // and enough heroes of a job class stand there
};

// Whether relationship slot `slot` of a hero is active, seen from the player's record or, without
// one, from an opponent's battle data.
bool relationOpen(unsigned heroId, const unsigned* relationIds, int star, const FormationData* player,
                  const FormationData* opponent, int slot) {
    // The range check comes first because slot indexes relationIds on the way to the table row.
    // Without a player record and without opponent data there is no formation to look at, so the
    // answer is closed.
    if (slot < 0 || slot > 3) return false;
    if (!player && !opponent) return false;
    const BattleTables& tables = BattleTables::get();
    const RelationShip* rel = tables.getRelationShipData(relationIds[slot]);
    if (!rel) return false;
    // The player's record wins when both are given; the opponent's data counts only without one.
    const FormationData* f = player ? player : opponent;
    // This test holds for each kind below, which is why RelationInFormation has nothing left to
    // check.
    if (!f->isInRelationShip(heroId)) return false;
    switch (rel->m_kind) {
        case RelationInFormation:
            return true;
        case RelationPartners: {
            const unsigned partners[3] = {rel->m_param1, rel->m_param2, rel->m_param3};
            // A partner id of 0 is an empty place and is skipped, so a row naming a single partner
            // needs just that one in the formation.
            for (unsigned p : partners)
                if (p != 0 && !f->isInRelationShip(p)) return false;
            return true;
        }
        case RelationStar: {
            int s = star;
            // For an opponent the star passed in is replaced by the one its formation records for
            // the hero; if there is none, the relationship stays closed.
            if (!player && !opponent->getFormationStar(heroId, s)) return false;
            // The row's star counts one higher than the fighter's: m_param1 = 3 opens at s = 2.
            // Both sides are widened to signed 64 bits because m_param1 - 1 in unsigned arithmetic
            // would wrap for 0 and close the relationship for good.
            return static_cast<int64_t>(s) >= static_cast<int64_t>(rel->m_param1) - 1;
        }
        case RelationJobCount: {
            size_t need = rel->m_param2;
            size_t inFormation = 0;
            if (player) {
                std::vector<const CCharacterData*> owned;
                player->getHasCharacters(owned, static_cast<int>(rel->m_param1));
                // Just a shortcut: the count below cannot exceed the number of owned heroes, so
                // too few of them settles the answer early.
                if (owned.size() < need) return false;
                for (const CCharacterData* c : owned)
                    if (c && player->isInRelationShip(c->m_heroId)) ++inFormation;
            } else {
                size_t entries = 0;
                for (size_t i = 0; i < opponent->getFormationSize(); ++i)
                    if (opponent->getFormationHeroId(i) != 0) ++entries;
                // The same shortcut for an opponent, on the filled formation places; an id of 0 is
                // an empty place.
                if (entries < need) return false;
                for (size_t i = 0; i < opponent->getFormationSize(); ++i) {
                    unsigned id = opponent->getFormationHeroId(i);
                    const CCharacterDataBase* def =
                        id ? tables.getCharacterBase(static_cast<int>(id)) : nullptr;
                    // A hero without a definition row fills a place but counts for no job class.
                    if (def && def->m_jobClass == rel->m_param1) ++inFormation;
                }
            }
            return inFormation >= need;
        }
        default:
            return false;
    }
}

// Sum of the team relationship skills (passives reaching all allies) of one hero's active
// relationships.
int relationTeamSum(unsigned heroId, const unsigned* relationIds, int star, const FormationData* player,
                    const FormationData* opponent, unsigned type, int& percent) {
    const BattleTables& tables = BattleTables::get();
    int sum = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (!relationOpen(heroId, relationIds, star, player, opponent, slot)) continue;
        // relationOpen has already found this row, so rel needs no null check. The skill may still
        // be absent and is tested. Relationship skills are summed at level 0.
        const RelationShip* rel = tables.getRelationShipData(relationIds[slot]);
        const CSkill* s = tables.getSkill(static_cast<int>(rel->m_skillId));
        if (s && s->m_kind == SkillPassive && s->m_targetType == TargetAllAllies)
            sum = add(sum, sumPassive(*s, 0, type, percent));
    }
    return sum;
}

}  // namespace

// Returns null for a type that is no attribute or while no battle runs; the callers then compute
// afresh and store nothing.
CCharacterData::RelationCache* CCharacterData::relationCache(unsigned type) const {
    if (!isAttributeEffect(type) || !BattleTables::isBattleRunning()) return nullptr;
    RelationCache& c = m_relationCache;
    uint32_t generation = BattleTables::generation();
    // The kept sums hold for one battle generation and one pair of data sources. When any of the
    // three differs, clearing the two masks is enough, because a stored sum is read only if its
    // bit is set.
    if (c.generation != generation || c.player != m_playerData || c.opponent != m_opponentData.Get()) {
        c.ownKnown = 0;
        c.teamKnown = 0;
        c.generation = generation;
        c.player = m_playerData;
        c.opponent = m_opponentData.Get();
    }
    return &c;
}

// The fighter's own active relationships (passives reaching the fighter itself).
int CCharacterData::relationOwnSum(unsigned type, int& percent) const {
    RelationCache* c = relationCache(type);
    // For a type that is no attribute this index is meaningless, so it may be used only when c is
    // set; the shift below is guarded for the same reason.
    unsigned index = type - EffectAttrHp;
    unsigned bit = c ? 1u << index : 0u;
    if (c && (c->ownKnown & bit)) {
        percent = add(percent, c->ownPercent[index]);
        return c->ownFlat[index];
    }
    int sum = 0;
    // The relationships' percent is gathered apart from the caller's running total, so that the
    // cache holds this share alone. If percent arrives as 500 and the relationships give 300, 300
    // is stored and the caller gets 800; a later call arriving with 0 gets 300.
    int pct = 0;
    for (int slot = 0; slot < 4; ++slot) {
        const CSkill* s = getOpenRelationShipSkill(slot);
        if (s && s->m_kind == SkillPassive && s->m_targetType == TargetActor)
            sum = add(sum, sumPassive(*s, 0, type, pct));
    }
    if (c) {
        c->ownKnown |= bit;
        c->ownFlat[index] = sum;
        c->ownPercent[index] = pct;
    }
    percent = add(percent, pct);
    return sum;
}

// The team relationships of the formation (without the flat formation bonus).
int CCharacterData::relationTeamSumOf(unsigned type, int& percent) const {
    // Works like relationOwnSum, with its own mask and arrays in the same cache, so either sum can
    // be known without the other.
    RelationCache* c = relationCache(type);
    unsigned index = type - EffectAttrHp;
    unsigned bit = c ? 1u << index : 0u;
    if (c && (c->teamKnown & bit)) {
        percent = add(percent, c->teamPercent[index]);
        return c->teamFlat[index];
    }
    int sum = 0;
    int pct = 0;
    if (m_playerData) {
        // Each formation hero the player owns is judged with its own star, relationship ids and
        // data sources, not with those of this fighter. Empty places and heroes not owned add
        // nothing.
        for (size_t i = 0; i < m_playerData->getFormationSize(); ++i) {
            unsigned id = m_playerData->getFormationHeroId(i);
            const CCharacterData* entry = id ? m_playerData->getHasCharacter(id) : nullptr;
            if (!entry) continue;
            sum = add(sum, relationTeamSum(entry->m_heroId, entry->m_relationIds, entry->m_star,
                                           entry->m_playerData, entry->m_opponentData.Get(), type, pct));
        }
    } else if (m_opponentData) {
        const BattleTables& tables = BattleTables::get();
        for (size_t i = 0; i < m_opponentData->getFormationSize(); ++i) {
            unsigned id = m_opponentData->getFormationHeroId(i);
            const CCharacterDataBase* def = id ? tables.getCharacterBase(static_cast<int>(id)) : nullptr;
            if (!def) continue;
            // As a fighter made from the definition, without player data, with the same opponent data.
            sum = add(sum, relationTeamSum(def->m_heroId, def->m_relationIds, def->m_star, nullptr,
                                           m_opponentData.Get(), type, pct));
        }
    }
    if (c) {
        c->teamKnown |= bit;
        c->teamFlat[index] = sum;
        c->teamPercent[index] = pct;
    }
    percent = add(percent, pct);
    return sum;
}

int CCharacterData::getTeamRelationShipAttByEffectId(unsigned type, int& percent, int selector) const {
    int sum = 0;
    // The formation's flat bonus covers hit points, attacks and defences.
    if (selector == RGN_BATTLE && type >= EffectAttrHp && type <= EffectAttrMagDef) {
        // The bonus index counts from hit points, so EffectAttrHp asks for entry 0. The bonus goes
        // into the flat sum and leaves percent alone.
        const FormationData* f = m_playerData ? m_playerData : m_opponentData.Get();
        if (f) sum = f->getFormationBonus(static_cast<int>(type - EffectAttrHp));
    }
    if (m_playerData || m_opponentData) sum = add(sum, relationTeamSumOf(type, percent));
    return sum;
}

bool CCharacterData::isOpenRelationShip(int slot) const {
    return relationOpen(m_heroId, m_relationIds, m_star, m_playerData, m_opponentData.Get(), slot);
}

const CSkill* CCharacterData::getOpenRelationShipSkill(int slot) const {
    if (!isOpenRelationShip(slot)) return nullptr;
    const BattleTables& tables = BattleTables::get();
    // An open slot implies that its row exists, so rel is used unchecked; the result is still null
    // if the row's skill is not in the table.
    const RelationShip* rel = tables.getRelationShipData(m_relationIds[slot]);
    return tables.getSkill(static_cast<int>(rel->m_skillId));
}

// Matches the table rows alone: whether the relationship is active or who stands in the formation
// plays no part.
bool CCharacterData::isRecommendedShip(unsigned heroId) const {
    const BattleTables& tables = BattleTables::get();
    for (unsigned id : m_relationIds) {
        const RelationShip* rel = tables.getRelationShipData(id);
        if (rel && rel->m_kind == RelationPartners &&
            (rel->m_param1 == heroId || rel->m_param2 == heroId || rel->m_param3 == heroId))
            return true;
    }
    return false;
}
