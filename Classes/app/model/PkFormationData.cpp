/*
 * Answers the fighter model's formation questions from one player record. create refuses a null
 * record, so the lookups read m_record without testing it.
 */
#include "Classes/app/model/PkFormationData.h"

tw::Ref<PkFormationData> PkFormationData::create(const tw::Ref<tw::Kro::KroPlayerPkData>& record) {
    if (!record) return nullptr;
    return tw::Ref<PkFormationData>(new PkFormationData(record));
}

int PkFormationData::getFormationBonus(int attr) const {
    // The bound comes from the array itself: with five words, 4 is the last valid index, and 5 or
    // -1 gives 0.
    const int count = static_cast<int>(sizeof(m_record->header) / sizeof(m_record->header[0]));
    return attr >= 0 && attr < count ? static_cast<int>(m_record->header[attr]) : 0;
}

unsigned PkFormationData::getFormationHeroId(size_t index) const {
    return index < m_record->formation.size() ? m_record->formation[index].characterId : 0;
}

bool PkFormationData::getFormationStar(unsigned heroId, int& star) const {
    const tw::Kro::KroPkFormationChar* entry = m_record->getCharById(heroId);
    if (!entry) return false;
    star = static_cast<int>(entry->values[1]);
    return true;
}
