/*
 * Turns records from the protocol layer (shop slots, player items, mail attachments) into the item
 * objects used by the rest of the game. Each converter first has createItemBase resolve the id and
 * kind, then wraps that base in a value object and copies the count and other per-record fields
 * onto it. A null base ends the conversion with null, so callers must check the result.
 */
#include "Classes/app/KroNetworkUitls.h"

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/ItemData.h"
#include "Classes/protocol/KroShopRecords.h"

namespace {

// Display text for one currency kind. Rows are found by position, kind minus
// KroPlayerItemTypeGold, so a new kind inside that range needs its row at the same place in the
// table.
struct CurrencyText {
    const char* name;
    const char* desc;
};

// Kinds 5 to 13, in order.
const CurrencyText kCurrencies[] = {
    {"金币", "通用货币，可以买很多东西"},
    {"钻石", "高级货币，可以买任何东西"},
    {"体力", "人是铁，饭是钢，没有体力饿得慌"},
    {"战队经验", "可提升战队等级"},
    {"勇气徽章", "新时代的勇士们，通过战斗爬上实力最高点，勇气徽章赐给最勇敢的人。"},
    {"荣誉徽章", "真正的决斗是主动出击，寻找对手公平战斗，荣誉徽章赐给最智慧的人。"},
    {"力量徽章", "漫长的巡回之战，坚持就是胜利，追求终极的力量，力量徽章就是实力的证明。"},
    {"保护费", "社团靠大家，保护你我他，有保护费更有安全感哦！"},
    {"团队徽章", "每一枚团队徽章都是曾经努力的证明，只要是团队的力量，就没有什么不可能！"},
};

}  // namespace

// Data-backed kinds look the id up in their own table. Currencies have no table, so their id is
// ignored and m_id is left untouched.
tw::Ref<ItemBase> KroNetworkUitls::createItemBase(uint32_t id, tw::Kro::KroPlayerItemType kind) {
    switch (kind) {
        case tw::Kro::KroPlayerItemTypeItem:
            return ItemValue::createItemBaseByItemData(ItemData::getData(static_cast<int>(id)));
        case tw::Kro::KroPlayerItemTypeEquipment:
            return ItemValue::createItemBaseByEquip(CEquipItemData::getEquipItemData(static_cast<int>(id)));
        case tw::Kro::KroPlayerItemTypeHeroFragment:
            return ItemValue::createItemBaseByCharacterFragment(CCharacterFragmentData::getData(id));
        case tw::Kro::KroPlayerItemTypeEquipmentFragment:
            return ItemValue::createItemBaseByEquipFragment(
                CEquipFragmentData::getEquipFragmentData(static_cast<int>(id)));
        case tw::Kro::KroPlayerItemTypeHeroCard: {
            CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(static_cast<int>(id));
            // An unknown hero id gives null here, which the converters pass on instead of building
            // a nameless card.
            if (!hero) return nullptr;
            tw::Ref<ItemBase> b(new ItemBase());
            b->m_mainType = tw::Kro::KroPlayerItemTypeHeroCard;
            b->m_id = id;
            b->m_name = hero->m_name;
            b->m_desc = hero->m_desc;  // the part before the first ';'
            return b;
        }
        default:
            break;
    }
    // The bounds keep the index inside the table: with Gold at 5, kind 7 reads row 2 (体力) and kind
    // 13 reads row 8, the last. Kinds outside the range fall through to null.
    if (kind >= tw::Kro::KroPlayerItemTypeGold && kind <= tw::Kro::KroPlayerItemTypeTeamBadge) {
        const CurrencyText& t = kCurrencies[kind - tw::Kro::KroPlayerItemTypeGold];
        tw::Ref<ItemBase> b(new ItemBase());
        b->m_mainType = static_cast<int32_t>(kind);
        b->m_name = t.name;
        b->m_desc = t.desc;
        return b;
    }
    return nullptr;
}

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

// Compared with the attachment overload, this one also accepts a null record and carries param
// over into m_extra.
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

tw::Ref<ItemValue> KroNetworkUitls::createItemValue(const tw::Kro::KroMailAttachment& attachment) {
    tw::Ref<ItemBase> b =
        createItemBase(attachment.id, static_cast<tw::Kro::KroPlayerItemType>(attachment.kind));
    if (!b) return nullptr;
    tw::Ref<ItemValue> v = ItemValue::create(b.Get());
    if (!v) return nullptr;
    v->m_count = attachment.count;
    return v;
}
