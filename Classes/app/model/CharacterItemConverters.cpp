// KroNetworkUitls' hero-record converters: the player's hero records and recorded opponents into
// roster entries. They live with the entry they build, apart from the item converters.
#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/battle/model/BattleSides.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroPlayerInfo.h"

// Returns null without a record or when the hero id has no definition, and
// Characters::updateCharacter() then skips the record. The equipment, skills and god weapon are
// left to updateCharacterItem(), so new and known heroes are filled the same way.
tw::Ref<CharacterItem> KroNetworkUitls::createCharacterItem(
    const tw::Ref<tw::Kro::KroPlayerCharacter>& record) {
    if (!record) return nullptr;
    const CCharacterDataBase* definition =
        CCharacterData::getCharacterBase(static_cast<int>(record->characterId));
    if (!definition) return nullptr;
    tw::Ref<CharacterItem> entry = CharacterItem::create();
    if (!entry || !entry->init(definition)) return nullptr;
    entry->m_experience = record->exp;
    entry->m_nextExperience = record->expMax;
    entry->m_level = record->level;
    entry->m_grade = record->grade;
    entry->m_star = static_cast<int>(record->star);
    updateCharacterItem(entry.Get(), record);
    return entry;
}

// The caller must pair the entry with its own hero, as the ids are not compared. Experience is
// written straight to the entry because HeroProgress is given none here.
void KroNetworkUitls::updateCharacterItem(CharacterItem* entry,
                                          const tw::Ref<tw::Kro::KroPlayerCharacter>& record) {
    if (!entry || !record) return;
    entry->m_experience = record->exp;
    entry->m_nextExperience = record->expMax;
    // The fields the fighter's attributes come from, as the server's own check reads its world.
    HeroProgress progress;
    progress.heroId = record->characterId;
    progress.level = record->level;
    progress.grade = record->grade;
    progress.star = static_cast<int>(record->star);
    progress.godWeapon = static_cast<int>(record->godWeaponLevel);
    for (int i = 0; i < CharacterItem::kSlots; ++i) {
        // equipParam is 0 for an empty slot, while equipId names the piece the slot takes. With
        // equipId 501 and equipParam 0 the progress carries id 0, and the worn entry below shows
        // 501 with count 0, which checkCanEquip() reads as a slot to fill.
        progress.equipIds[i] = static_cast<int>(record->equipment[i].equipParam);
        progress.equipLevels[i] = static_cast<int>(record->equipment[i].enchantGrade);
    }
    for (int i = 0; i < CharacterItem::kSkillSlots; ++i) progress.skillLevels[i] = record->skillLevels[i];
    BattleSides::applyProgress(*entry, progress);
    for (int i = 0; i < CharacterItem::kSlots; ++i) {
        const tw::Kro::KroCharacterEquip& slot = record->equipment[i];
        entry->m_gradeEquipIds[i] = slot.equipId;
        tw::Ref<ItemValue>& worn = entry->m_wornItems[i];
        // The worn entry always shows the piece the slot takes, worn or not; a grade rise changes
        // the piece and keeps the entry.
        if (!worn || worn->getItemId() != slot.equipId) {
            // If no item can be made for the id, an existing entry keeps its former piece and a
            // missing one stays null, which the check after this block skips.
            if (tw::Ref<ItemBase> piece = createItemBase(slot.equipId, tw::Kro::KroPlayerItemTypeEquipment)) {
                if (worn)
                    worn->init(piece.Get());
                else
                    worn = ItemValue::create(piece.Get());
            }
        }
        if (!worn) continue;
        worn->m_count = slot.equipParam != 0 ? 1 : 0;
        if (ItemBase* piece = worn->getItem()) {
            // The target field is one byte wide; the mask keeps the low eight bits, so grades up
            // to 255 pass unchanged.
            piece->m_enchantLevel = static_cast<uint8_t>(slot.enchantGrade & 0xFFu);
            piece->m_enchantExp = slot.enchantExp;
        }
    }
    entry->keysChanged();
}

namespace {

// Brings a recorded opponent into the same HeroProgress form the player's heroes use, so both go
// through applyProgress(). The god weapon level is read from extraValue here and from
// godWeaponLevel there.
HeroProgress recordedProgress(const tw::Kro::KroPvpDefCharacter& record) {
    HeroProgress p;
    p.heroId = record.heroId;
    p.level = record.level;
    p.grade = record.grade;
    p.star = static_cast<int>(record.star);
    p.godWeapon = static_cast<int>(record.extraValue);
    for (int i = 0; i < CharacterItem::kSlots; ++i) {
        p.equipIds[i] = static_cast<int>(record.equipIds[i]);
        p.equipLevels[i] = static_cast<int>(record.equipLevels[i]);
    }
    for (int i = 0; i < CharacterItem::kSkillSlots; ++i)
        p.skillLevels[i] = static_cast<int>(record.skillLevels[i]);
    return p;
}

}  // namespace

// Builds no worn entries: the slots of m_wornItems stay null, so isFullEquip() and checkCanEquip()
// give false for such a fighter.
tw::Ref<CharacterItem> KroNetworkUitls::createByDefCharacter(const tw::Kro::KroPvpDefCharacter* record) {
    if (!record) return nullptr;
    const CCharacterDataBase* definition = CCharacterData::getCharacterBase(static_cast<int>(record->heroId));
    if (!definition) return nullptr;
    tw::Ref<CharacterItem> fighter = CharacterItem::create();
    if (!fighter || !fighter->init(definition)) return nullptr;
    BattleSides::applyProgress(*fighter, recordedProgress(*record));
    // The second team list of a record holds the fighter of the fourth seat.
    fighter->m_bAssist = record->side == 1;
    // Must follow applyProgress(), because the health read here depends on the progress set there.
    fighter->setCurHp(fighter->getHp(CCharacterData::RGN_BATTLE));
    return fighter;
}

// Refreshes the entries in place from the player cache, without sorting or broadcasting. Heroes
// the cache does not hold keep their values, and without player info the list is left alone.
void KroNetworkUitls::updateCharacterList(std::vector<tw::Ref<CharacterItem>>& list) {
    const tw::Kro::KroPlayerInfo* player = AppShell::get()->getKroPlayerInfo();
    if (!player) return;
    for (const tw::Ref<CharacterItem>& entry : list) {
        if (!entry) continue;
        if (tw::Ref<tw::Kro::KroPlayerCharacter> record = player->GetCharacter(entry->m_heroId))
            updateCharacterItem(entry.Get(), record);
    }
}
