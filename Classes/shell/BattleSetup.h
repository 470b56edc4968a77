// What a battle starts from: the seeded shared random sequence, the action-card deck, the wave
// count, the enemy bases of the current wave and the two teams, filled from the server's battle
// record, the player's line-ups and the roster before the battle scene opens. GameApp holds one.
// Each operation also fills the battle controller's FightSetup, so that the scene starts a
// controller from it alone; the own action record stays here across battles.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/battle/controller/FightRecord.h"
#include "Classes/battle/controller/FightSetup.h"
#include "Classes/battle/model/BattleSides.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroPveBattle.h"
#include "framework/core/Ref.h"

namespace tw {
namespace Kro {
class KroPvpConfirmInfo;
class KroStorySectionDetail;
class KroPvpSynInfo;
class KroPvpReplayData;
}  // namespace Kro
}  // namespace tw

class BattleSetup {
  public:
    // The deck holds at most this many cards, whatever a record carries.
    static constexpr int kMaxDeck = 1024;
    // One base record per enemy slot; a wave's enemies past the fourth are left out.
    static constexpr int kEnemyBases = BattleSides::kEnemyBases;

    // The shared sequence (BattleRandom::shared): seeding restarts the draw counter.
    static void setSeed(int64_t seed, bool log = true);
    static int getRand(int n);
    static int getRandCount();

    // Campaign, guild-chapter and world-boss battles from the handler's story section detail.
    void initPve();
    // Enemy wave `wave` (0 first); wave 0 also builds the deck.
    void resetBattleRound(unsigned wave);
    // A battle against a recorded team, with the line-up row `mode`.
    void initPveGeneric(tw::Kro::KroPveBeginBattleInfo* info, int mode);
    // A live battle starts with automatic play off: `setAuto` reaches the battle scene.
    using AutoPlaySwitch = std::function<void(bool on)>;
    void initPvp(tw::Kro::KroPvpConfirmInfo* info, const AutoPlaySwitch& setAuto);
    void initPvpSynInfo(tw::Kro::KroPvpSynInfo* info, const AutoPlaySwitch& setAuto);
    void initPvpReplay(tw::Kro::KroPvpReplayData* data, bool doubleHp);
    // The refresh codes of a battle that was left.
    static void doEnd();
    // Builds the last local battle (initPve, initPveGeneric) again from the same records: fresh
    // fighters for playing it once more from its record. False when the last set-up was another.
    bool rebuildLocalBattle();

    // The controller's set-up of the battle the last operation prepared. It holds the same
    // fighters as the teams above; the battle changes them as it runs.
    FightSetup& fightSetup() { return m_fight; }

    int32_t m_deckSize = 0;
    std::vector<int> m_deck;
    int32_t m_waveCount = 0;
    BattleSides::EnemyBases m_enemyBases;
    CCharacterData::Team m_ownTeam;
    CCharacterData::Team m_enemyTeam;

  private:
    // initPveGeneric with the player's chance card given apart from the record's field.
    void buildPveGeneric(tw::Kro::KroPveBeginBattleInfo* info, int mode, uint32_t chanceCard);
    // The parts of the controller's set-up every kind of battle fills, the others reset.
    void fillFight(int64_t seed, int pveMode);
    // A campaign battle's dialogs, stars and next waves.
    void fillStory(const tw::Kro::KroStorySectionDetail* detail, int instanceKind);
    // The roster fighters of a line-up row, in seat order, as fresh copies.
    void addLineUp(int row);
    using RecordRule =
        std::function<void(CCharacterData& fighter, const tw::Kro::KroPvpDefCharacter& record)>;
    // Recorded fighters into the enemy team, each reading `formation`; `rule` adds what the
    // battle kind asks of each before it joins.
    void addRecordedEnemies(const tw::Kro::KroPvpDefCharacterList& records,
                            const tw::Ref<FormationData>& formation, const RecordRule& rule);
    void copyDeck(const std::vector<uint32_t>& cards);

    FightSetup m_fight;
    std::function<void()> m_again;       // the last local battle's set-up, to build it again
    std::vector<FightData> m_ownRecord;  // the last battle's actions, replayed by mode 1
    // The begin record whose chance card a tour battle takes (the set-up points into it).
    tw::Ref<tw::Kro::KroPveBeginBattleInfo> m_beginRecord;
};
