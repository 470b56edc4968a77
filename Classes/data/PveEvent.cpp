/*
 * Loads one cast per row, a section id, a count and that many heroes, and finds it again by
 * section id.
 */
#include "Classes/data/PveEvent.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<PveEvent> s_datas;
}

bool PveEvent::load(const std::string& name) {
    return loadList(name, s_datas, 8, [](TableReader& r, PveEvent& e) {
        e.m_sectionId = r.u32();
        // Each hero takes four 4-byte words in the file, hence 16; a row without heroes is just
        // the 8 bytes given above.
        uint32_t n = r.count32(16);
        e.m_chars.reserve(r.reservable(n));
        for (uint32_t i = 0; i < n && r.ok(); ++i) {
            PveEventChar c;
            c.m_heroId = r.u32();
            // The file has full words but only the low bits are kept: a level of 65537 would
            // become 1, a grade of 256 would become 0.
            c.m_level = static_cast<uint16_t>(r.u32());
            c.m_grade = static_cast<uint8_t>(r.u32());
            c.m_star = static_cast<uint8_t>(r.u32());
            if (r.ok()) e.m_chars.push_back(std::move(c));
        }
    });
}

const DataList<PveEvent>& PveEvent::getDatas() { return s_datas; }

PveEvent* PveEvent::getData(unsigned sectionId) {
    return findFirstRecord(s_datas, [&](const PveEvent& e) { return e.m_sectionId == sectionId; });
}
