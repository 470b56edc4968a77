/*
 * Builds the client's item objects from protocol records. Each converter looks up the definition
 * by id and kind, makes a value object from it and then fills in what only the record knows, such
 * as count or price. A missing definition gives null, so callers must test the result.
 */
#include "Classes/app/net/KroNetworkUitls.h"

#include "Classes/protocol/KroShopRecords.h"

tw::Ref<StoreItemValue> KroNetworkUitls::createStoreItemValue(const tw::Ref<tw::Kro::ShopItem>& slot) {
    if (!slot) return nullptr;
    tw::Ref<ItemBase> b = createItemBase(slot->itemId, static_cast<tw::Kro::KroPlayerItemType>(slot->kind));
    if (!b) return nullptr;
    tw::Ref<StoreItemValue> v(new StoreItemValue());
    v->init(b.Get());
    v->m_slotIndex = slot->slot;
    v->m_unitPrice = slot->price;
    v->m_currency = slot->priceCurrency;
    v->m_count = slot->count;
    return v;
}

tw::Ref<ItemValue> KroNetworkUitls::createItemValue(const tw::Ref<tw::Kro::KroPlayerItem>& item) {
    if (!item) return nullptr;
    tw::Ref<ItemBase> b = createItemBase(item->id, static_cast<tw::Kro::KroPlayerItemType>(item->kind));
    if (!b) return nullptr;
    tw::Ref<ItemValue> v = ItemValue::create(b.Get());
    if (!v) return nullptr;
    v->m_count = item->count;
    v->m_extra = item->param;
    return v;
}

// The attachment comes by reference, so only the definition and the new value need a null test.
// m_extra is not set here and stays as ItemValue::create left it.
tw::Ref<ItemValue> KroNetworkUitls::createItemValue(const tw::Kro::KroMailAttachment& attachment) {
    tw::Ref<ItemBase> b =
        createItemBase(attachment.id, static_cast<tw::Kro::KroPlayerItemType>(attachment.kind));
    if (!b) return nullptr;
    tw::Ref<ItemValue> v = ItemValue::create(b.Get());
    if (!v) return nullptr;
    v->m_count = attachment.count;
    return v;
}
