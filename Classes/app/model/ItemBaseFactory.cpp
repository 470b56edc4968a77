/*
 * Turns table rows and (id, kind) pairs into new item definitions. fromKind looks the row up in
 * the table of the kind and hands it to that table's builder, which answers null for a null row,
 * so a missing id needs no test in between. Hero cards take their name and text from the hero
 * table, currencies from a fixed list of texts. Fields that a builder does not set keep the
 * defaults of ItemBase.
 */
#include "Classes/app/model/ItemBaseFactory.h"

#include <algorithm>
#include <iterator>

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/ItemData.h"

namespace {

using tw::Kro::KroPlayerItemType;

// The fields every item table row shares with its item.
void copyCommonFields(ItemBase& item, const ItemRowHead& row) {
    // The main type and the table's own fields are left to the calling builder.
    item.m_id = row.m_id;
    item.m_name = row.m_name;
    item.m_sellPrice = row.m_sellPrice;
    item.m_desc = row.m_desc;
    item.m_u16Value = row.m_u16Value;
    item.m_u32Value = row.m_u32Value;
}

int32_t mainType(KroPlayerItemType kind) { return static_cast<int32_t>(kind); }

struct CurrencyText {
    const char* name;
    const char* desc;
};

// Gold to team badges, in the order of their kinds.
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
// currency finds its text by position, so a kind added to the range without a text would shift the
// later ones or read past the end. This stops the build on a wrong count; it cannot notice a wrong
// order.
static_assert(sizeof(kCurrencies) / sizeof(kCurrencies[0]) ==
                  tw::Kro::KroPlayerItemTypeTeamBadge - tw::Kro::KroPlayerItemTypeGold + 1,
              "one text per currency kind");

tw::Ref<ItemBase> heroCard(uint32_t id) {
    CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(static_cast<int>(id));
    if (!hero) return nullptr;
    tw::Ref<ItemBase> b(new ItemBase());
    b->m_mainType = mainType(tw::Kro::KroPlayerItemTypeHeroCard);
    b->m_id = id;
    b->m_name = hero->m_name;
    b->m_desc = hero->m_desc;  // the part before the first ';'
    return b;
}

tw::Ref<ItemBase> currency(KroPlayerItemType kind) {
    // Gold reads entry 0 and the team badge entry 8, the last. The kind must already be known to
    // lie in that range.
    const CurrencyText& t = kCurrencies[kind - tw::Kro::KroPlayerItemTypeGold];
    tw::Ref<ItemBase> b(new ItemBase());
    b->m_mainType = mainType(kind);
    // m_id stays 0 for a currency, so only the main type tells one from another.
    b->m_name = t.name;
    b->m_desc = t.desc;
    return b;
}

}  // namespace

tw::Ref<ItemBase> ItemBaseFactory::fromEquip(const CEquipItemData* row) {
    if (!row) return nullptr;
    tw::Ref<EquipItem> e(new EquipItem());
    copyCommonFields(*e, *row);
    e->m_quality = static_cast<uint8_t>(row->m_quality);
    e->m_iconName = row->m_icon;
    e->m_mainType = mainType(tw::Kro::KroPlayerItemTypeEquipment);
    e->m_key = ItemBase::KeyEquipment;
    e->m_bEnchantable = 1;
    e->m_expValue = row->m_expValue;
    std::copy(std::begin(row->m_sources), std::end(row->m_sources), e->m_sources);
    e->m_levelNeed = row->m_needLevel;
    e->m_equipExtra = row->m_extraValue;
    std::copy(std::begin(row->m_baseAttrs), std::end(row->m_baseAttrs), e->m_baseAttrs);
    std::copy(std::begin(row->m_growAttrs), std::end(row->m_growAttrs), e->m_growAttrs);
    // The search compares m_id with the heroes' grade records, so it must come after
    // copyCommonFields. It walks the grades of every playable hero, which makes this the costly
    // step of building a piece.
    e->initWornHeros();
    return tw::Ref<ItemBase>(e);
}

tw::Ref<ItemBase> ItemBaseFactory::fromEquipFragment(const CEquipFragmentData* row) {
    if (!row) return nullptr;
    tw::Ref<ItemBase> b(new ItemBase());
    copyCommonFields(*b, *row);
    b->m_mainType = mainType(tw::Kro::KroPlayerItemTypeEquipmentFragment);
    b->m_key = ItemBase::KeyEquipmentFragment;
    // The target is the equipment the fragments belong to, and m_pieceCount is the number that
    // ItemValue::isCanCompose compares the owned count with.
    b->m_targetId = row->m_equipId;
    b->m_pieceCount = row->m_needCount;
    b->m_extraValue = row->m_extraValue;
    b->m_expValue = row->m_expValue;
    std::copy(std::begin(row->m_sources), std::end(row->m_sources), b->m_sources);
    return b;
}

tw::Ref<ItemBase> ItemBaseFactory::fromItemData(const ItemData* row) {
    if (!row) return nullptr;
    tw::Ref<ItemBase> b(new ItemBase());
    copyCommonFields(*b, *row);
    b->m_quality = static_cast<uint8_t>(row->m_quality);
    b->m_iconName = row->m_icon;
    b->m_mainType = mainType(tw::Kro::KroPlayerItemTypeItem);
    // Only this builder sets m_subType; definitions of the other kinds keep 0, which is also a
    // subtype that ItemValue::isAddCharacterExp looks for. A test of the subtype therefore has to
    // check the main type first.
    b->m_subType = static_cast<int32_t>(row->m_subType);
    b->m_expValue = row->m_expValue;
    return b;
}

tw::Ref<ItemBase> ItemBaseFactory::fromCharacterFragment(const CCharacterFragmentData* row) {
    if (!row) return nullptr;
    tw::Ref<ItemBase> b(new ItemBase());
    b->m_id = row->m_id;
    b->m_name = row->m_name;
    b->m_sellPrice = row->m_sellPrice;
    // Only the first semicolon splits the text: "ab;cd;ef" gives "ab" and "cd;ef". Without one,
    // the whole text goes to m_desc and m_desc2 stays empty.
    size_t semi = row->m_desc.find(';');
    if (semi == std::string::npos) {
        b->m_desc = row->m_desc;
    } else {
        b->m_desc = row->m_desc.substr(0, semi);
        b->m_desc2 = row->m_desc.substr(semi + 1);
    }
    b->m_u16Value = row->m_u16Value;
    b->m_u32Value = row->m_u32Value;
    b->m_mainType = mainType(tw::Kro::KroPlayerItemTypeHeroFragment);
    b->m_targetId = row->m_heroId;
    b->m_pieceCount = row->m_pieceCount;
    b->m_extraValue = row->m_extraValue;
    for (int i = 0; i < 4; ++i) b->m_sources[i] = static_cast<uint32_t>(row->m_values[i]);
    return b;
}

tw::Ref<ItemBase> ItemBaseFactory::fromKind(uint32_t id, KroPlayerItemType kind) {
    switch (kind) {
        case tw::Kro::KroPlayerItemTypeItem:
            return fromItemData(ItemData::getData(static_cast<int>(id)));
        case tw::Kro::KroPlayerItemTypeEquipment:
            return fromEquip(CEquipItemData::getEquipItemData(static_cast<int>(id)));
        case tw::Kro::KroPlayerItemTypeHeroFragment:
            return fromCharacterFragment(CCharacterFragmentData::getData(id));
        case tw::Kro::KroPlayerItemTypeEquipmentFragment:
            return fromEquipFragment(CEquipFragmentData::getEquipFragmentData(static_cast<int>(id)));
        case tw::Kro::KroPlayerItemTypeHeroCard:
            return heroCard(id);
        default:
            break;
    }
    // This range test is what keeps the index in currency inside kCurrencies.
    if (kind >= tw::Kro::KroPlayerItemTypeGold && kind <= tw::Kro::KroPlayerItemTypeTeamBadge)
        return currency(kind);
    // Unknown kinds end here, such as an unexpected number cast to the enum by
    // ItemValue::createByType.
    return nullptr;
}
