#include "Classes/data/ItemRowHead.h"

#include "Classes/data/TableReader.h"

void ItemRowHead::readHead(TableReader& r) {
    m_id = r.u32();
    m_name = r.str();
    m_sellPrice = r.u32();
    m_desc = r.str();
    m_u16Value = r.u16();
    m_u32Value = r.u32();
}
