/*
 * Answers formation queries by walking the plain lists front to back, so the first match decides
 * and a miss gives false, null or an empty list.
 */
#include "Classes/battle/model/ListedFormation.h"

bool ListedFormation::isInRelationShip(unsigned heroId) const {
    // Zero marks an empty slot and must not match one.
    if (heroId == 0) return false;
    for (unsigned id : heroes)
        if (id == heroId) return true;
    return false;
}

bool ListedFormation::getFormationStar(unsigned heroId, int& star) const {
    // With no stars listed, this returns false and leaves `star` untouched.
    for (size_t i = 0; i < heroes.size() && i < stars.size(); ++i) {
        if (heroes[i] != heroId) continue;
        star = stars[i];
        return true;
    }
    return false;
}

const CCharacterData* ListedFormation::getHasCharacter(unsigned heroId) const {
    for (const tw::Ref<CCharacterData>& e : roster)
        if (e->m_heroId == heroId) return isOwned(*e) ? e.Get() : nullptr;
    return nullptr;
}

void ListedFormation::getHasCharacters(std::vector<const CCharacterData*>& out, int job) const {
    out.clear();
    // Job -2 turns the job filter off.
    for (const tw::Ref<CCharacterData>& e : roster)
        if (isOwned(*e) && (job == -2 || e->m_jobClass == static_cast<unsigned>(job))) out.push_back(e.Get());
}
