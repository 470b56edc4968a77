// Another player's formation record as the fighter model reads it: an opponent's fighters take
// their formation bonuses, relationships and formation stars from it.
#pragma once

#include <cstddef>

#include "Classes/battle/model/FormationData.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "framework/core/Ref.h"

class PkFormationData : public FormationData {
  public:
    // Null for a null record.
    static tw::Ref<PkFormationData> create(const tw::Ref<tw::Kro::KroPlayerPkData>& record);

    // The record's five header words, in bonus order.
    int getFormationBonus(int attr) const override;
    bool isInRelationShip(unsigned heroId) const override { return m_record->isInRelationShip(heroId); }
    size_t getFormationSize() const override { return m_record->formation.size(); }
    unsigned getFormationHeroId(size_t index) const override;
    // The entry's second progress value.
    bool getFormationStar(unsigned heroId, int& star) const override;

    const tw::Kro::KroPlayerPkData* getRecord() const { return m_record.Get(); }

  protected:
    explicit PkFormationData(const tw::Ref<tw::Kro::KroPlayerPkData>& record) : m_record(record) {}
    ~PkFormationData() override {}

  private:
    tw::Ref<tw::Kro::KroPlayerPkData> m_record;
};
