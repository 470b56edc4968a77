#pragma once

// Records that describe another player or a computer opponent (fighters, opponent summaries,
// formations, card strips) and the block readers the battle-related replies share.

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// One fighter of a team. Wire forms differ in what they carry; fields a form does not carry stay 0.
class KroPvpDefCharacter : public tw::BaseRefObject {
  public:
    static constexpr int kSkillCount = 4;
    static constexpr int kEquipCount = 6;

    uint32_t heroId = 0;
    uint32_t level = 0;     // u16 on the wire
    uint32_t grade = 0;     // u16 on the wire
    uint32_t star = 0;      // u16 on the wire
    uint8_t side = 0;       // 0: first team list of the body, 1: second
    uint32_t hp = 0;        // short and generic forms only
    uint32_t maxHp = 0;     // short and generic forms only
    uint8_t flags[4] = {};  // never on the wire; set by the battle set-up
    uint32_t extraValue = 0;
    uint32_t skillLevels[kSkillCount] = {};
    uint32_t equipIds[kEquipCount] = {};
    uint32_t equipLevels[kEquipCount] = {};

  protected:
    ~KroPvpDefCharacter() override {}
};

using KroPvpDefCharacterList = std::vector<tw::Ref<KroPvpDefCharacter>>;

// An opponent summary with its team.
class KroPvpPlayerInfo : public tw::BaseRefObject {
  public:
    uint64_t targetId = 0;  // full form only
    uint32_t playerId = 0;
    tw::StringT<char> name;
    uint32_t head = 0;
    uint16_t level = 0;  // shown value + 1
    uint32_t rank = 0;   // 0-based
    tw::StringT<char> guildName;
    uint32_t extra1 = 0;
    uint32_t figure1 = 0;
    uint32_t extra2 = 0;
    uint32_t figure3 = 0;
    uint32_t figure2 = 0;
    KroPvpDefCharacterList team;  // side 0 entries first

  protected:
    ~KroPvpPlayerInfo() override {}
};

struct KroPkFormationChar {
    uint8_t position = 0;
    uint32_t characterId = 0;
    uint32_t values[3] = {};
};

// Another player's formation.
class KroPlayerPkData : public tw::BaseRefObject {
  public:
    uint32_t header[5] = {};
    std::vector<KroPkFormationChar> formation;

    // First entry with this character id, or null.
    const KroPkFormationChar* getCharById(uint32_t id) const;
    // First entry at this formation position, or null.
    const KroPkFormationChar* getCharByPos(uint8_t position) const;
    bool isInRelationShip(uint32_t id) const { return getCharById(id) != nullptr; }

  protected:
    ~KroPlayerPkData() override {}
};

// Another player's magnetic field: who it is, then the formation (header: the five attribute bonuses).
class KroOtherPlayerMagneticData : public KroPlayerPkData {
  public:
    uint32_t playerId = 0;
    tw::StringT<char> name;
    uint16_t level = 0;  // shown value + 1
    uint32_t headId = 0;
    uint32_t fieldValue = 0;
    uint32_t formationId = 0;

  protected:
    ~KroOtherPlayerMagneticData() override {}
};

struct KroBattleCard {
    uint32_t cardId = 0;
    uint16_t values[3] = {};
};

// A battle's card strip.
class KroBattleCardGroup : public tw::BaseRefObject {
  public:
    uint32_t groupValue = 0;
    std::vector<KroBattleCard> cards;

  protected:
    ~KroBattleCardGroup() override {}
};

// One of the player's own heroes with its hit points; also used by value.
class KroTourCharacter : public tw::BaseRefObject {
  public:
    KroTourCharacter() = default;
    KroTourCharacter(uint32_t id, uint32_t hp_, uint32_t maxHp_ = 0)
        : characterId(id), hp(hp_), maxHp(maxHp_) {}
    ~KroTourCharacter() override {}

    uint32_t characterId = 0;
    uint32_t hp = 0;
    uint32_t maxHp = 0;
};

// Fighter wire forms.
enum class KroFighterForm {
    Full,     // 72 bytes: six equipment and four skill entries whatever their count bytes say
    Generic,  // counted equipment and skills, hp and max hp
    Short,    // 18 bytes: ids, level, grade, star, hp, max hp
    Inline,   // 10 bytes: id, level, grade, star
};

// Readers of the shared blocks. A count from the body never reserves memory by itself and its loop
// stops at the reader's error flag; entries past a fixed array are read and dropped.
void ReadPvpPlayerInfo(tw::PacketReader& r, KroPvpDefCharacter& c);
void ReadPveGenericEnemy(tw::PacketReader& r, KroPvpDefCharacter& c);
void ReadTourEnemy(tw::PacketReader& r, KroPvpDefCharacter& c);
void ReadInlineFighter(tw::PacketReader& r, KroPvpDefCharacter& c);
void ReadFighter(tw::PacketReader& r, KroPvpDefCharacter& c, KroFighterForm form);
// Smallest wire size of one fighter of a form (for bounding reservations).
uint32_t FighterMinBytes(KroFighterForm form);

// Two counted lists (side 0, then side 1) into one cleared list.
void ReadFighterList(tw::PacketReader& r, KroPvpDefCharacterList& team, KroFighterForm form);
// One u8-counted run of fighters, each with the given side, appended.
void ReadFighterRun(tw::PacketReader& r, KroPvpDefCharacterList& team, KroFighterForm form, uint8_t side);

// Full opponent form: target id, player id, name, head (u16), level, guild, three numbers, then a
// fighter list in the short form.
void ReadFightPlayer(tw::PacketReader& r, KroPvpPlayerInfo& p);

// A PK data block into a fresh record stored in `out`.
void ReadOtherMagnetic(tw::PacketReader& r, KroPlayerPkData& pk);
void ReadPkDataBlock(tw::PacketReader& r, tw::Ref<KroPlayerPkData>& out);

// A battle card group block into a fresh group stored in `out`.
void ReadBattleCardGroup(tw::PacketReader& r, tw::Ref<KroBattleCardGroup>& out);

// Reward list into a cleared vector: u8 n, n x {u8 kind, u32 id, count}; the count is a u32 except in
// the one reply that sends it as a u16.
enum class KroRewardCount { U32, U16 };
void ReadRewardList(tw::PacketReader& r, std::vector<KroMailAttachment>& out,
                    KroRewardCount countWidth = KroRewardCount::U32);

}  // namespace Kro
}  // namespace tw
