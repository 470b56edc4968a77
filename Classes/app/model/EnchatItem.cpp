/*
 * Builds one upgrade material entry, filled and autoreleased; a caller keeping it must retain it.
 */
#include "Classes/app/model/EnchatItem.h"

EnchatItem* EnchatItem::create(uint32_t itemId, uint32_t mainType, uint32_t count, uint32_t exp) {
    EnchatItem* item = new EnchatItem();
    item->m_itemId = itemId;
    item->m_mainType = mainType;
    item->m_count = count;
    item->m_exp = exp;
    item->autorelease();
    return item;
}
