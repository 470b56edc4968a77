/*
 * Writes the request bodies that hold lists or optional parts. A constructor hands the request and
 * reply codes to the base class, the caller fills the public fields, and WritePacket later sends
 * them in a fixed order that is the wire format, so moving a write changes the protocol. A list is
 * a count and then exactly that many entries; the helpers in the unnamed namespace do this for the
 * layouts that several bodies share. Fields are read at the moment of writing, so changes made
 * until then are sent.
 */
#include "Classes/protocol/KroGameServerCompositeCommands.h"

#include <algorithm>

#include "Classes/protocol/KroMessageCodes.h"
#include "framework/core/Time.h"

namespace tw {
namespace Kro {

int64_t KroCommandDefaultClock() { return tw::GetCurrentTimeMillis(); }

namespace {

// How many of `size` entries a count of `limit` can announce.
uint32_t Capped(size_t size, uint32_t limit) { return static_cast<uint32_t>(std::min<size_t>(size, limit)); }

// A material takes 9 bytes (1 + 4 + 4) after the 2-byte count, so three of them make 29.
void WriteMaterials(tw::PacketWriter& w, const std::vector<KroPlayerItem>& materials) {
    // With 70000 materials n is 65535 and the last 4465 are left out. Casting the raw size would
    // announce 4464 while the loop wrote 70000, and the fields after the list would be read from
    // the wrong place.
    uint32_t n = Capped(materials.size(), 0xFFFF);
    w.WriteU16(static_cast<uint16_t>(n));
    for (uint32_t i = 0; i < n; ++i) {
        w.WriteU8(static_cast<uint8_t>(materials[i].kind));
        w.WriteU32(materials[i].id);
        w.WriteU32(materials[i].count);
    }
}

// One-byte count: 300 ids go out as a count of 255 and 1020 bytes of ids. A list that has to carry
// more needs a 16-bit count, as the guild member body has.
void WriteIds8(tw::PacketWriter& w, const std::vector<uint32_t>& ids) {
    uint32_t n = Capped(ids.size(), 0xFF);
    w.WriteU8(static_cast<uint8_t>(n));
    for (uint32_t i = 0; i < n; ++i) w.WriteU32(ids[i]);
}

void WriteSurvivors(tw::PacketWriter& w, const std::vector<KroTourCharacter>& survivors) {
    uint32_t n = Capped(survivors.size(), 0xFF);
    w.WriteU8(static_cast<uint8_t>(n));
    for (uint32_t i = 0; i < n; ++i) {
        w.WriteU32(survivors[i].characterId);
        w.WriteU32(survivors[i].hp);
    }
}

// u16 count, then B[i], A[i] per played card; only as many pairs as both lists hold.
void WriteCardPairs(tw::PacketWriter& w, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Lists of 5 and 3 cards give 3 pairs; the two unpaired entries are dropped, which also keeps
    // the index inside both lists.
    uint32_t n = Capped(std::min(a.size(), b.size()), 0xFFFF);
    w.WriteU16(static_cast<uint16_t>(n));
    for (uint32_t i = 0; i < n; ++i) {
        w.WriteU8(b[i]);
        w.WriteU8(a[i]);
    }
}

// Takes 10 bytes plus 11 for each buff sent, so a character with two buffs is 32 bytes.
void WriteSynChar(tw::PacketWriter& w, const KroPvpSynChar& c) {
    w.WriteU32(c.characterId);
    w.WriteU32(c.hp);
    w.WriteU8(c.acted ? 1 : 0);
    uint32_t n = Capped(c.buffs.size(), 0xFF);
    w.WriteU8(static_cast<uint8_t>(n));
    for (uint32_t i = 0; i < n; ++i) {
        const KroPvpSynBuff& b = *c.buffs[i];
        w.WriteU16(b.effectType);
        w.WriteU8(b.valueKind);
        w.WriteU32(b.value);
        w.WriteU32(b.param);
    }
}

// The live state of both sides. A side's assist fighter is its last character when the side has at
// least two and the last came from the second list; every other character goes in the first list,
// so the count and the entries agree whatever the list indexes say.
void WriteSynState(tw::PacketWriter& w, const KroPvpSynInfo& s) {
    w.WriteU16(s.randCount);
    w.WriteU8(s.currentSide != 0 ? 1 : 0);
    // No side number is sent with a team; its place in the array is what tells the sides apart, so
    // the order has to be kept.
    for (const KroPvpSynTeam& team : s.teams) {
        w.WriteU32(team.actionPower);
        const auto& chars = team.characters;
        // The size test comes first because back() on an empty vector is undefined. Three
        // characters with listIndex 0, 0, 1 give two main entries and an assist; a lone character
        // with listIndex 1 stays in the main list with the flag at 0.
        bool assist = chars.size() >= 2 && chars.back()->listIndex == 1;
        size_t mainCount = chars.size() - (assist ? 1 : 0);
        // The cap applies to the main list alone: the assist is taken from the back, so it is sent
        // even when main entries are cut.
        uint32_t n = Capped(mainCount, 0xFF);
        w.WriteU8(static_cast<uint8_t>(n));
        for (uint32_t i = 0; i < n; ++i) WriteSynChar(w, *chars[i]);
        w.WriteU8(assist ? 1 : 0);
        if (assist) WriteSynChar(w, *chars.back());
        w.WriteU8(team.actorCursor);
    }
}

}  // namespace

KroGameServerChatCommand::KroGameServerChatCommand(ChatRange channel_, ChatType kind_,
                                                   const tw::String& text_, int subType_, uint32_t value_,
                                                   uint64_t attachedId_)
    : KroGameServerCommand(CHAT_REQ, CHAT_RES),
      channel(channel_),
      kind(kind_),
      value(value_),
      text(text_),
      subType(static_cast<uint32_t>(subType_)),
      attachedId(attachedId_) {}

void KroGameServerChatCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU8(static_cast<uint8_t>(channel));
    w.WriteU8(static_cast<uint8_t>(kind));
    w.WriteU32(value);
    // Just the low byte goes out, so a sub-type of -1, stored as 0xFFFFFFFF, is sent as 255.
    w.WriteU8(static_cast<uint8_t>(subType));
    w.WriteU64(attachedId);
    w.WriteString(text.c_str(), text.Length(), tw::PacketWriter::kPrefixU16);
}

KroGameServerUpgradeEquipCommand::KroGameServerUpgradeEquipCommand()
    : KroGameServerCommand(UPGRADE_EQUIP_REQ, UPGRADE_EQUIP_RES) {}

void KroGameServerUpgradeEquipCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU32(heroId);
    w.WriteU8(slot);
    WriteMaterials(w, materials);
}

KroGameServerCharacterAddExpCommand::KroGameServerCharacterAddExpCommand()
    : KroGameServerCommand(CHARACTER_ADD_EXP_REQ, CHARACTER_ADD_EXP_RES) {}

void KroGameServerCharacterAddExpCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU32(heroId);
    WriteMaterials(w, materials);
}

// Seats {7, 0, 9, 4} give heroes {7, 9} and fourthSeat 4. The gap is closed, so the seat a hero
// came from can't be told from the list.
void KroGameServerLineUpCommand::SetSeats(const uint32_t seats[4]) {
    // Lets a second call replace the line-up instead of adding to it.
    heroes.clear();
    for (int i = 0; i < 3; ++i)
        if (seats[i] != 0) heroes.push_back(seats[i]);
    fourthSeat = seats[3];
}

// For heroes {7, 9} and fourth seat 4 this writes 2, 7, 9, 1, 4 in 14 bytes; with no fourth seat
// it ends at the flag 0 after 10 bytes.
void KroGameServerLineUpCommand::WriteLineUp(tw::PacketWriter& w) const {
    WriteIds8(w, heroes);
    w.WriteU8(fourthSeat != 0 ? 1 : 0);
    if (fourthSeat != 0) w.WriteU32(fourthSeat);
}

KroGameServerSetLineUpCommand::KroGameServerSetLineUpCommand()
    : KroGameServerLineUpCommand(SET_LINEUP_REQ, SET_LINEUP_RES) {}

KroGameServerPvpWaitCommand::KroGameServerPvpWaitCommand()
    : KroGameServerLineUpCommand(PVP_WAIT_REQ, PVP_WAIT_RES) {}

KroGameServerPveBeginBattleCommand::KroGameServerPveBeginBattleCommand(uint32_t target_,
                                                                       uint64_t battleValue_)
    : KroGameServerLineUpCommand(PVE_BEGIN_BATTLE_REQ, PVE_BEGIN_BATTLE_RES),
      target(target_),
      battleValue(battleValue_) {}

void KroGameServerPveBeginBattleCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU32(target);
    w.WriteU64(battleValue);
    WriteLineUp(w);
}

KroGameServerPVEBeginStoryCommand::KroGameServerPVEBeginStoryCommand(KroPlayerInfo::InstanceType type_,
                                                                     uint32_t chapter_, uint32_t section_)
    : KroGameServerCommand(PVE_BEGIN_STORY_REQ, PVE_BEGIN_STORY_RES),
      type(type_),
      chapter(chapter_),
      section(section_) {}

void KroGameServerPVEBeginStoryCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU8(static_cast<uint8_t>(type));
    // The time is taken when the body is written, not when the command is built, so writing the
    // same command again can give a new time.
    w.WriteU64(static_cast<uint64_t>(clock()));
    w.WriteU32(chapter);
    w.WriteU32(section);
    WriteIds8(w, heroes);
    // Sent without a flag, unlike WriteLineUp, so the two layouts can't be swapped.
    w.WriteU32(fourthSeat);
}

KroGameServerPVEEndStoryCommand::KroGameServerPVEEndStoryCommand()
    : KroGameServerCommand(PVE_END_STORY_REQ, PVE_END_STORY_RES) {}

void KroGameServerPVEEndStoryCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU8(type);
    w.WriteU64(static_cast<uint64_t>(clock()));
    w.WriteU32(chapter);
    w.WriteU32(section);
    w.WriteU8(result);
    w.WriteU64(battleKey);
    w.WriteU64(static_cast<uint64_t>(clock()));
    w.WriteU8(stars);
    // The clamp keeps i inside waveCards: a waveCount of 5 sends 3 waves. A smaller count wins
    // over filled lists, so waveCount 1 sends the first wave alone.
    uint32_t waves = std::min<uint32_t>(waveCount, kWaveCount);
    w.WriteU8(static_cast<uint8_t>(waves));
    for (uint32_t i = 0; i < waves; ++i) {
        const std::vector<uint8_t>& cards = waveCards[i];
        // A wave without cards still writes its zero count. Two waves of 2 and 0 cards take 7
        // bytes: 1 for the wave count, then 4 and 2.
        uint32_t k = Capped(cards.size(), 0xFFFF);
        w.WriteU16(static_cast<uint16_t>(k));
        for (uint32_t j = 0; j < k; ++j) w.WriteU8(cards[j]);
    }
    w.WriteU32(total);
    WriteSurvivors(w, survivors);
}

KroGameServerPveEndBattleCommand::KroGameServerPveEndBattleCommand()
    : KroGameServerCommand(PVE_END_BATTLE_REQ, PVE_END_BATTLE_RES) {}

void KroGameServerPveEndBattleCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU32(fightMode);
    w.WriteU64(battleKey);
    w.WriteU64(endTime);
    w.WriteU8(result);
    w.WriteU64(secondKey);
    w.WriteU64(0);
    w.WriteU32(actionPower0);
    w.WriteU32(actionPower1);
    WriteSurvivors(w, survivors);
    WriteCardPairs(w, cardsA, cardsB);
    // These values have their own count, so they needn't match the card pairs in number.
    uint32_t d = Capped(recordedValues.size(), 0xFFFF);
    w.WriteU16(static_cast<uint16_t>(d));
    for (uint32_t i = 0; i < d; ++i) w.WriteU32(recordedValues[i]);
}

KroGameServerPveMopUpCommand::KroGameServerPveMopUpCommand()
    : KroGameServerCommand(PVE_MOP_UP_REQ, PVE_MOP_UP_RES) {}

void KroGameServerPveMopUpCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU8(static_cast<uint8_t>(type));
    w.WriteU32(chapter);
    w.WriteU32(section);
    w.WriteU8(count);
}

KroGameServerPvpActionCommand::KroGameServerPvpActionCommand(uint64_t battleId_, uint32_t value_,
                                                             uint8_t actionKind_, uint32_t lastActionWord_)
    : KroGameServerCommand(PVP_ACTION_REQ, PVP_ACTION_RES),
      battleId(battleId_),
      actionKind(actionKind_),
      value(value_),
      lastActionWord(lastActionWord_) {}

// The first 17 bytes are the same for all kinds; the kind then decides whether cards, a state or
// nothing follows.
void KroGameServerPvpActionCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU64(battleId);
    w.WriteU8(actionKind);
    w.WriteU32(value);
    w.WriteU32(lastActionWord);
    // The kinds are compared whole and not as bits, so 0xC0 matches neither branch and sends no
    // tail.
    if (actionKind == ActionCards) {
        WriteCardPairs(w, cardsA, cardsB);
    } else if (actionKind == ActionState) {
        if (state) {
            WriteSynState(w, *state);
        } else {
            // With no state set, a fresh record is written so that the layout after the fixed part
            // stays complete. The Ref releases it at the end of the block.
            tw::Ref<KroPvpSynInfo> empty(new KroPvpSynInfo());
            WriteSynState(w, *empty);
        }
    }
}

KroGameServerTourUseChanceCardCommand::KroGameServerTourUseChanceCardCommand(uint32_t stageIndex_,
                                                                             uint8_t option_)
    : KroGameServerCommand(TOUR_USE_CHANCE_CARD_REQ, TOUR_USE_CHANCE_CARD_RES),
      stageIndex(stageIndex_),
      option(option_) {}

void KroGameServerTourUseChanceCardCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU8(static_cast<uint8_t>(stageIndex));
    w.WriteU8(static_cast<uint8_t>(option));
    WriteIds8(w, heroes);
}

KroGameServerGuildMemberOptionCommand::KroGameServerGuildMemberOptionCommand(OptionType option_,
                                                                             uint32_t guildId_)
    : KroGameServerCommand(GUILD_MENBER_OPTION_REQ, GUILD_MENBER_OPTION_RES),
      option(option_),
      guildId(guildId_) {}

// The guild id goes first although the constructor takes the option first. The count is 16 bits,
// so WriteIds8 can't be used here.
void KroGameServerGuildMemberOptionCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU32(guildId);
    w.WriteU8(static_cast<uint8_t>(option));
    uint32_t n = Capped(players.size(), 0xFFFF);
    w.WriteU16(static_cast<uint16_t>(n));
    for (uint32_t i = 0; i < n; ++i) w.WriteU32(players[i]);
}

KroGameServerGuildTaskActionCommand::KroGameServerGuildTaskActionCommand(GuildTaskAction action_,
                                                                         uint32_t taskId_)
    : KroGameServerCommand(GUILD_TASK_ACTION_REQ, GUILD_TASK_ACTION_RES), action(action_), taskId(taskId_) {}

void KroGameServerGuildTaskActionCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU8(static_cast<uint8_t>(action));
    w.WriteU32(taskId);
    WriteIds8(w, heroes);
}

KroGameServerGuildSettingCommand::KroGameServerGuildSettingCommand(uint32_t first_, uint32_t second_,
                                                                   uint32_t third_, const tw::String& text_)
    : KroGameServerCommand(GUILD_SETTING_REQ, GUILD_SETTING_RES),
      first(first_),
      second(second_),
      third(third_),
      text(text_) {}

void KroGameServerGuildSettingCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU32(first);
    w.WriteU32(second);
    w.WriteU16(static_cast<uint16_t>(third));
    // These two bytes are the length of a string with no characters; dropping them would move the
    // real text forward into its place.
    w.WriteU16(0);  // an empty text
    w.WriteString(text.c_str(), text.Length(), tw::PacketWriter::kPrefixU16);
}

KroGameServerFieldFillCharCommand::KroGameServerFieldFillCharCommand(uint8_t slot_, uint32_t heroId_)
    : KroGameServerCommand(MAGNETICFIELD_FILL_REQ, MAGNETICFIELD_FILL_RES), slot(slot_), heroId(heroId_) {}

// All five fields go out whatever the operation, so the body is 11 bytes and fields left at their
// default travel as 0.
void KroGameServerFieldFillCharCommand::WritePacket(tw::PacketWriter& w) {
    w.WriteU8(slot);
    w.WriteU32(heroId);
    w.WriteU8(operation);
    w.WriteU8(secondSlot);
    w.WriteU32(secondHeroId);
}

}  // namespace Kro
}  // namespace tw
