#include "Classes/data/EquipUpgradeData.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<EquipUpgradeData> s_datas;
}

bool EquipUpgradeData::load(const std::string& name) {
    DataList<EquipUpgradeData> grades;
    bool good = readTableFile(name, 18, [&](TableReader& r, uint32_t n) {
        unsigned current = 10000000;  // no grade has it: the first row opens a group
        EquipUpgradeData* rec = nullptr;
        // A group's steps gather here and go to its record at its end, at their count.
        static thread_local std::vector<unsigned> exps, costs;
        auto closeGroup = [&] {
            if (!rec) return;
            rec->m_exps.assign(exps.begin(), exps.end());
            rec->m_costs.assign(costs.begin(), costs.end());
            exps.clear();
            costs.clear();
        };
        for (uint32_t i = 0; i < n && r.ok(); ++i) {
            unsigned grade = r.u32();
            // rows of one grade are consecutive; a grade seen again later opens a second record,
            // named by its first row
            const bool opens = grade != current || !rec;
            tw::Ref<EquipUpgradeData> g;
            if (opens) {
                g = newRecord<EquipUpgradeData>();
                r.str(g->m_name);
            } else {
                r.skipStr();
            }
            unsigned exp = r.u32();
            unsigned level = r.u32();
            unsigned cost = r.u32();
            if (!r.ok()) break;
            if (opens) {
                closeGroup();
                g->m_gradeId = grade;
                grades.push_back(g);
                rec = g.Get();
                current = grade;
            }
            // the group's last row decides: exp 0 marks a grade with no further step
            rec->m_maxLevel = exp != 0 ? level + 1 : 0;
            if (exp != 0) {
                exps.push_back(exp);
                costs.push_back(cost);
            }
        }
        closeGroup();
    });
    if (!good) return false;
    s_datas.swap(grades);
    return true;
}

const DataList<EquipUpgradeData>& EquipUpgradeData::getDatas() { return s_datas; }

EquipUpgradeData* EquipUpgradeData::getData(unsigned grade) {
    return findFirstRecord(s_datas, [&](const EquipUpgradeData& d) { return d.m_gradeId == grade; });
}

unsigned EquipUpgradeData::getEquipUpgradeExp(unsigned grade, unsigned step) {
    EquipUpgradeData* d = getData(grade);
    return d && step < d->m_exps.size() ? d->m_exps[step] : 0;
}

unsigned EquipUpgradeData::getEquipUpgradeCost(unsigned grade, unsigned step) {
    EquipUpgradeData* d = getData(grade);
    return d && step < d->m_costs.size() ? d->m_costs[step] : 0;
}

unsigned EquipUpgradeData::getEquipUpgradeMaxLevel(unsigned grade) {
    EquipUpgradeData* d = getData(grade);
    return d ? d->m_maxLevel : 0;
}
