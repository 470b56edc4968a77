/*
 * Holds the data of the larger requests from the moment they are built until they are sent.
 * Scalars come in through the constructor or start at 0, lists start empty, and the public fields
 * can be filled in until WritePacket runs. The line-up requests share a base class that owns the
 * seats and writes them; the rest derive straight from the command base. Several integers are
 * wider here than on the wire, so a field's type isn't its range.
 */
#pragma once

// Request commands whose bodies hold lists, optional parts or values filled in after construction.
// Counts go out in the width the server reads; a list longer than its count can say is cut to the
// most the count holds, so the count and the entries always agree.

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketWriter.h"

namespace tw {
namespace Kro {

// Clock of the bodies that carry the time of writing (milliseconds); tests set their own.
using KroCommandClock = int64_t (*)();
int64_t KroCommandDefaultClock();

class KroGameServerChatCommand : public KroGameServerCommand {
  public:
    enum ChatRange : uint32_t { ChatWorld = 0, ChatGuild = 1, ChatPrivate = 2 };
    using ChatType = uint32_t;  // the senders pass 0

    KroGameServerChatCommand(ChatRange channel_, ChatType kind_, const tw::String& text_, int subType_,
                             uint32_t value_, uint64_t attachedId_);
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t channel;
    uint32_t kind;
    uint32_t value;
    tw::String text;
    uint32_t subType;
    uint64_t attachedId;
    uint32_t freeCount = 0;  // set by the reply

  protected:
    ~KroGameServerChatCommand() override {}
};

class KroGameServerUpgradeEquipCommand : public KroGameServerCommand {
  public:
    KroGameServerUpgradeEquipCommand();
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t heroId = 0;
    uint8_t slot = 0;
    std::vector<KroPlayerItem> materials;

  protected:
    ~KroGameServerUpgradeEquipCommand() override {}
};

class KroGameServerCharacterAddExpCommand : public KroGameServerCommand {
  public:
    KroGameServerCharacterAddExpCommand();
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t heroId = 0;
    std::vector<KroPlayerItem> materials;

  protected:
    ~KroGameServerCharacterAddExpCommand() override {}
};

// A line-up: seats 0-2 that are not empty, then the fourth seat as a flag and an optional id.
class KroGameServerLineUpCommand : public KroGameServerCommand {
  public:
    // Fills heroes from seats 0-2 (empty seats skipped) and fourthSeat from seat 3.
    void SetSeats(const uint32_t seats[4]);

    // SetSeats leaves at most three ids and no zeros here; a list filled by hand is sent as it is,
    // up to 255 ids.
    std::vector<uint32_t> heroes;
    // 0 means the seat is empty, so 0 can't be a hero id.
    uint32_t fourthSeat = 0;

  protected:
    // Protected, so the class serves as a base only and a derived class has to bring its codes.
    KroGameServerLineUpCommand(uint16_t request, uint16_t response)
        : KroGameServerCommand(request, response) {}
    ~KroGameServerLineUpCommand() override {}
    // Not an override: a derived class has to call it from its own WritePacket. One that forgets
    // would inherit the base version, which writes nothing, and send an empty body.
    void WriteLineUp(tw::PacketWriter& w) const;
};

class KroGameServerSetLineUpCommand : public KroGameServerLineUpCommand {
  public:
    KroGameServerSetLineUpCommand();
    void WritePacket(tw::PacketWriter& w) override { WriteLineUp(w); }

  protected:
    ~KroGameServerSetLineUpCommand() override {}
};

// The body is byte for byte that of KroGameServerSetLineUpCommand for the same seats; the codes
// alone tell the two requests apart.
class KroGameServerPvpWaitCommand : public KroGameServerLineUpCommand {
  public:
    KroGameServerPvpWaitCommand();
    void WritePacket(tw::PacketWriter& w) override { WriteLineUp(w); }

  protected:
    ~KroGameServerPvpWaitCommand() override {}
};

// Writes 12 bytes of its own, then the line-up. The seats have to be set after construction, or
// the line-up goes out as an empty list and a 0 flag.
class KroGameServerPveBeginBattleCommand : public KroGameServerLineUpCommand {
  public:
    KroGameServerPveBeginBattleCommand(uint32_t target_, uint64_t battleValue_);
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t target;
    uint64_t battleValue;

  protected:
    ~KroGameServerPveBeginBattleCommand() override {}
};

// Its seats can't come from the line-up base, whose format puts a flag before the fourth seat.
class KroGameServerPVEBeginStoryCommand : public KroGameServerCommand {
  public:
    KroGameServerPVEBeginStoryCommand(KroPlayerInfo::InstanceType type_, uint32_t chapter_,
                                      uint32_t section_);
    // Appends without a test for 0 or repeats, so empty seats have to be skipped by the caller.
    // Calling it again for a new line-up adds to the old one.
    void AddCharacter(uint32_t heroId) { heroes.push_back(heroId); }
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t type;
    uint32_t chapter;
    uint32_t section;
    uint32_t fourthSeat = 0;  // always written, 0 when empty
    std::vector<uint32_t> heroes;
    // Called during WritePacket, so it must point at a function; one that returns a fixed time
    // makes the bytes repeatable.
    KroCommandClock clock = &KroCommandDefaultClock;

  protected:
    ~KroGameServerPVEBeginStoryCommand() override {}
};

class KroGameServerPVEEndStoryCommand : public KroGameServerCommand {
  public:
    // Sets both the size of waveCards and the clamp in WritePacket, so the two can't drift apart.
    static constexpr int kWaveCount = 3;

    KroGameServerPVEEndStoryCommand();
    void WritePacket(tw::PacketWriter& w) override;

    uint8_t stars = 0;
    uint8_t result = 0;  // 0 won
    uint8_t type = 0;
    uint32_t chapter = 0;
    uint32_t section = 0;
    uint64_t battleKey = 0;
    uint8_t waveCount = 0;  // waves past the third are not sent
    // Entry i is sent only when i is below waveCount, so filling a list without raising waveCount
    // sends nothing of it.
    std::vector<uint8_t> waveCards[kWaveCount];
    uint32_t total = 0;
    std::vector<KroTourCharacter> survivors;
    KroCommandClock clock = &KroCommandDefaultClock;

  protected:
    ~KroGameServerPVEEndStoryCommand() override {}
};

class KroGameServerPveEndBattleCommand : public KroGameServerCommand {
  public:
    KroGameServerPveEndBattleCommand();
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t fightMode = 0;
    uint64_t battleKey = 0;
    uint64_t endTime = 0;
    uint8_t result = 0;
    uint64_t secondKey = 0;
    uint64_t reserved = 0;
    uint32_t actionPower0 = 0;
    uint32_t actionPower1 = 0;
    std::vector<KroTourCharacter> survivors;
    // Parallel lists: the same index in both belongs to one played card, so add to both together.
    // The pairs go out with the cardsB byte first.
    std::vector<uint8_t> cardsA;
    std::vector<uint8_t> cardsB;
    std::vector<uint32_t> recordedValues;

  protected:
    ~KroGameServerPveEndBattleCommand() override {}
};

class KroGameServerPveMopUpCommand : public KroGameServerCommand {
  public:
    KroGameServerPveMopUpCommand();
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t type = 0;
    uint32_t chapter = 0;
    uint32_t section = 0;
    uint8_t count = 0;

  protected:
    ~KroGameServerPveMopUpCommand() override {}
};

class KroGameServerPvpActionCommand : public KroGameServerCommand {
  public:
    // These kinds add a tail to the body. actionKind is a plain byte and can hold other values
    // too, which send the fixed part alone.
    enum : uint8_t { ActionCards = 0x80, ActionState = 0x40 };

    KroGameServerPvpActionCommand(uint64_t battleId_, uint32_t value_, uint8_t actionKind_,
                                  uint32_t lastActionWord_);
    void WritePacket(tw::PacketWriter& w) override;

    uint64_t battleId;
    uint8_t actionKind;
    uint32_t value;
    uint32_t lastActionWord;
    // May be left null: a default record is then written in its place.
    tw::Ref<KroPvpSynInfo> state;  // kind 0x40
    std::vector<uint8_t> cardsA;   // kind 0x80
    std::vector<uint8_t> cardsB;

  protected:
    ~KroGameServerPvpActionCommand() override {}
};

class KroGameServerTourUseChanceCardCommand : public KroGameServerCommand {
  public:
    KroGameServerTourUseChanceCardCommand(uint32_t stageIndex_, uint8_t option_);
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t stageIndex;
    uint32_t option;
    std::vector<uint32_t> heroes;

  protected:
    ~KroGameServerTourUseChanceCardCommand() override {}
};

class KroGameServerGuildMemberOptionCommand : public KroGameServerCommand {
  public:
    // The numbers go out as they are, so they can't be renumbered; 5 has no name here.
    enum OptionType : uint32_t {
        OptionAccept = 1,
        OptionRefuse = 2,
        OptionExpel = 3,
        OptionVicePresident = 4,
        OptionDemote = 6
    };

    KroGameServerGuildMemberOptionCommand(OptionType option_, uint32_t guildId_);
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t option;
    uint32_t guildId;
    std::vector<uint32_t> players;

  protected:
    ~KroGameServerGuildMemberOptionCommand() override {}
};

class KroGameServerGuildTaskActionCommand : public KroGameServerCommand {
  public:
    enum GuildTaskAction : uint32_t {
        TaskStart = 1,
        TaskChange = 2,
        TaskClose = 3,
        TaskReset = 4,
        TaskGiveUp = 5
    };

    KroGameServerGuildTaskActionCommand(GuildTaskAction action_, uint32_t taskId_);
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t action;
    uint32_t taskId;
    std::vector<uint32_t> heroes;

  protected:
    ~KroGameServerGuildTaskActionCommand() override {}
};

class KroGameServerGuildSettingCommand : public KroGameServerCommand {
  public:
    KroGameServerGuildSettingCommand(uint32_t first_, uint32_t second_, uint32_t third_,
                                     const tw::String& text_);
    void WritePacket(tw::PacketWriter& w) override;

    uint32_t first;
    uint32_t second;
    // The low 16 bits are what is sent, so values have to stay within 65535; 65536 would go out as
    // 0.
    uint32_t third;
    tw::String text;

  protected:
    ~KroGameServerGuildSettingCommand() override {}
};

// The constructor covers putting one hero in one slot, operation 0. For an exchange, set operation
// and the second pair afterwards.
class KroGameServerFieldFillCharCommand : public KroGameServerCommand {
  public:
    KroGameServerFieldFillCharCommand(uint8_t slot_, uint32_t heroId_);
    void WritePacket(tw::PacketWriter& w) override;

    uint8_t operation = 0;  // 0 put, 1 empty (hero id 0), 2 exchange
    uint8_t slot;
    uint32_t heroId;
    uint8_t secondSlot = 0;
    uint32_t secondHeroId = 0;

  protected:
    ~KroGameServerFieldFillCharCommand() override {}
};

}  // namespace Kro
}  // namespace tw
