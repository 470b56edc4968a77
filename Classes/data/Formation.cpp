/*
 * Holds two separately loaded tables: levels as counted records found by their level, and points
 * as plain structs found by row position. Each load replaces only its own list, so the two files
 * can be read in either order.
 */
#include "Classes/data/Formation.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<Formation> s_levels;
std::vector<FormationPoint> s_points;
}  // namespace

bool Formation::load(const std::string& name) {
    // Nine 4-byte words make the 36: three fields, five bonuses and the slot count.
    return loadList(name, s_levels, 36, [](TableReader& r, Formation& d) {
        d.m_level = r.u32();
        d.m_currency = r.u32();
        d.m_cost = r.u32();
        r.u32s(d.m_bonus);
        d.m_slotCount = r.u32();
    });
}

bool Formation::loadPoints(const std::string& name) {
    std::vector<FormationPoint> points;
    bool good = readTableFile(name, 8, [&](TableReader& r, uint32_t n) {
        points.reserve(r.reservable(n));
        for (uint32_t i = 0; i < n && r.ok(); ++i) {
            FormationPoint p;
            p.m_value = r.u32();
            p.m_needGrade = r.u32();
            if (r.ok()) points.push_back(std::move(p));
        }
    });
    if (!good) return false;
    // Swapped in only after a good read, so a failed one leaves the old points. Pointers from
    // getPoint() end with the old list when this returns.
    s_points.swap(points);
    return true;
}

const DataList<Formation>& Formation::getDatas() { return s_levels; }

Formation* Formation::getData(unsigned level) {
    return findFirstRecord(s_levels, [&](const Formation& f) { return f.m_level == level; });
}

unsigned Formation::getSize() { return static_cast<unsigned>(s_levels.size()); }

const FormationPoint* Formation::getPoint(int i) {
    if (i < 0 || static_cast<size_t>(i) >= s_points.size()) return nullptr;
    return &s_points[static_cast<size_t>(i)];
}

const std::vector<FormationPoint>& Formation::getPoints() { return s_points; }
