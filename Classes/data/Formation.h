// Magnetic-field levels ("dat/formation.dat") and slots ("dat/formation_point.dat").
#pragma once

#include <string>
#include <vector>

#include "Classes/data/DataRecord.h"

// One slot; the i-th row describes slot i.
struct FormationPoint {
    unsigned m_value = 0;
    unsigned m_needGrade = 0;  // a hero of at least this grade may stand here
};

class Formation : public DataRecordBase {
  public:
    static const unsigned kMaxSlots = 32;  // slots used at most

    unsigned m_level = 0;
    unsigned m_currency = 0;  // currency type of the cost of reaching this level
    unsigned m_cost = 0;
    unsigned m_bonus[5] = {};
    unsigned m_slotCount = 0;

    static bool load(const std::string& name);
    static bool loadPoints(const std::string& name);
    static const DataList<Formation>& getDatas();
    static Formation* getData(unsigned level);
    static unsigned getSize();  // number of levels
    // Null when i is negative or not below the number of slots.
    static const FormationPoint* getPoint(int i);
    static const std::vector<FormationPoint>& getPoints();
};
