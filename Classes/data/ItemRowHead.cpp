/*
 * Reads the leading fields of an item row; the order of the calls is the file layout, so a swapped
 * pair would misread the rest.
 */
#include "Classes/data/ItemRowHead.h"

#include "Classes/data/TableReader.h"

void ItemRowHead::readHead(TableReader& r) {
    m_id = r.u32();
    r.str(m_name);
    m_sellPrice = r.u32();
    r.str(m_desc);
    m_u16Value = r.u16();
    m_u32Value = r.u32();
}
