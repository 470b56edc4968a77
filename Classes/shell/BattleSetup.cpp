/*
 * Turns server records and the player's line-ups into two teams, a deck and a seeded random
 * sequence, and packs them into the FightSetup a battle controller starts from. The init methods
 * fill the members first and then call fillFight, which wipes m_fight, so whatever one kind of
 * battle adds to it must come afterwards. Later campaign waves arrive through the nextWave
 * callback, which runs resetBattleRound on the same members. Where the deck is built here rather
 * than copied from a record, the sequence is seeded both before and after. The local battles leave
 * a closure in m_again for a rebuild; live battles and replays empty it.
 */
#include "Classes/shell/BattleSetup.h"

#include <algorithm>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/PkFormationData.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/battle/model/ActionCardDeck.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleSides.h"
#include "Classes/data/ActionCardUnlock.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/InstanceKinds.h"
#include "Classes/data/PveEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "framework/core/Log.h"

namespace {

// The handler's current instance kinds the set-up tells apart.
// Line-up rows of PlayerDatas::m_lineUps.
const int kRowStory = 0;
const int kRowLive = 1;
const int kRowWorldBoss = 7;
const int kRowGuild = 8;

int toInt(uint32_t v) { return static_cast<int>(v); }

std::vector<ServerCardEntry> serverCards(const tw::Kro::KroBattleCardGroup* group) {
    std::vector<ServerCardEntry> entries;
    if (!group) return entries;
    for (const tw::Kro::KroBattleCard& card : group->cards) {
        // The three values in wire order: first position, last position, weight.
        ServerCardEntry e;
        e.m_cardId = card.cardId;
        // Both positions share one word, the first in the low 16 bits and the last in the high 16:
        // first 2 and last 5 give 2 + 5 * 65536 = 327682. The first must stay below 65536 or it
        // would run into the last.
        e.m_positions = static_cast<uint32_t>(card.values[0]) | static_cast<uint32_t>(card.values[1]) << 16;
        e.m_weight = card.values[2];
        entries.push_back(e);
    }
    return entries;
}

using BattleSides::doubleHp;
using BattleSides::fullHp;
using BattleSides::join;

// Whether the player cleared the stage before: its stars in the player cache (campaign kinds only).
bool clearedBefore(KroNetworkHandler& handler, const CChapterSection& section, int kind) {
    using tw::Kro::KroPlayerInfo;
    // The kind, chapter and section index the star table directly, so each is checked against its
    // bound first; a value outside the table counts as not cleared.
    const KroPlayerInfo* cache = handler.getKroPlayerInfo();
    if (!cache || kind < 0 || kind >= KroPlayerInfo::kInstanceTypeCount ||
        section.m_chapterId >= static_cast<unsigned>(KroPlayerInfo::kChapterCount) ||
        section.m_index >= static_cast<unsigned>(KroPlayerInfo::kSectionCount))
        return false;
    return cache->sectionStars[kind][section.m_chapterId][section.m_index] > 0;
}

// An opponent fighter reads its own formation record, not the player's.
void recordedFormation(CCharacterData& f, const tw::Ref<FormationData>& formation) {
    f.m_playerData = nullptr;
    f.m_opponentData = formation;
}

}  // namespace

void BattleSetup::setSeed(int64_t seed, bool log) { BattleRandom::shared().setSeed(seed, log); }
int BattleSetup::getRand(int n) { return BattleRandom::shared().getRand(n); }
int BattleSetup::getRandCount() { return BattleRandom::shared().getRandCount(); }

// Appends to m_ownTeam without clearing it, so callers empty the team first. A row out of range,
// or a missing player or roster, is logged and adds nobody.
void BattleSetup::addLineUp(int row) {
    const PlayerDatas* player = PlayerDatas::getInstance();
    const Characters* roster = Characters::getInstance();
    if (!player || !roster || row < 0 || row >= PlayerDatas::kLineUpRows) {
        tw::Log("BattleSetup: no line-up %d (player model %s, roster %s)", row,
                player ? "present" : "missing", roster ? "present" : "missing");
        return;
    }
    for (int slot = 0; slot < PlayerDatas::kLineUpSeats; ++slot) {
        const uint32_t heroId = player->m_lineUps[row][slot];
        // An id of 0 is an empty slot and is not looked up.
        const CharacterItem* entry = heroId ? roster->getCharacter(heroId) : nullptr;
        if (!entry) continue;  // seats stay dense
        tw::Ref<CCharacterData> f = CCharacterData::create();
        f->clonePro(entry);
        // The assist mark follows the slot in the line-up, not the seat in the team: the fighter
        // of the last slot has it even when earlier slots are empty and it sits further forward.
        f->m_bAssist = slot == PlayerDatas::kLineUpSeats - 1;
        // The seat is the team size before joining. With slot 1 empty, the fighter of slot 2 takes
        // seat 1.
        join(m_ownTeam, f, static_cast<int>(m_ownTeam.size()), false);
    }
}

void BattleSetup::addRecordedEnemies(const tw::Kro::KroPvpDefCharacterList& records,
                                     const tw::Ref<FormationData>& formation, const RecordRule& rule) {
    for (const tw::Ref<tw::Kro::KroPvpDefCharacter>& record : records) {
        // A record that yields no fighter is skipped before anything reads its fields, and the
        // seats after it close up.
        tw::Ref<CCharacterData> f = KroNetworkUitls::createByDefCharacter(record.Get());
        if (!f) continue;
        recordedFormation(*f, formation);
        // Only the exact value 1 switches a relation on; other non-zero values count as off.
        for (int i = 0; i < 4; ++i) f->m_relationFlags[i] = record->flags[i] == 1;
        // The rule runs before join, so the fighter enters the team with its health and buffs
        // already set.
        if (rule) rule(*f, *record);
        join(m_enemyTeam, f, static_cast<int>(m_enemyTeam.size()), true);
    }
}

// Takes a deck the server has already laid out, with no random draws, and keeps m_deckSize equal
// to the length of m_deck. A list of 1500 cards keeps its first 1024.
void BattleSetup::copyDeck(const std::vector<uint32_t>& cards) {
    size_t n = cards.size();
    if (n > static_cast<size_t>(kMaxDeck)) {
        tw::Log("BattleSetup: a deck of %lu cards cut to %d", static_cast<unsigned long>(n), kMaxDeck);
        n = static_cast<size_t>(kMaxDeck);
    }
    m_deck.assign(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(n));
    m_deckSize = static_cast<int32_t>(n);
}

bool BattleSetup::rebuildLocalBattle() {
    if (!m_again) return false;
    // Runs a copy because initPve assigns m_again anew; calling the member directly would destroy
    // the closure while it is still running.
    const std::function<void()> again = m_again;
    again();
    return true;
}

void BattleSetup::initPve() {
    // Stored before the handler is checked, so a rebuild can try again even if this attempt stops
    // early.
    m_again = [this] { initPve(); };
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) {
        tw::Log("BattleSetup: initPve without the network handler");
        return;
    }
    handler->m_battleKind = 0;
    const tw::Ref<tw::Kro::KroStorySectionDetail> detail = handler->getStorySectionDetail();
    if (detail) {
        // Seeded again after the deck so that its draws do not count.
        setSeed(static_cast<int64_t>(detail->seed));
        // Wave 0 builds the deck and the first enemy team together, so both come from the sequence
        // just seeded.
        resetBattleRound(0);
        setSeed(static_cast<int64_t>(detail->seed));
        m_waveCount = static_cast<int32_t>(detail->battles.size());
    }
    const int kind = handler->getCurrentInstanceKind();
    m_ownTeam.clear();
    addLineUp(kind == InstanceKindWorldBoss ? kRowWorldBoss
              : kind == InstanceKindGuild   ? kRowGuild
                                            : kRowStory);
    const CChapterSection* section = handler->getCurrentSection();
    // A cast is looked up only for normal and elite stages; other kinds keep the line-up loaded
    // above.
    const PveEvent* cast = (kind == InstanceKindNormal || kind == InstanceKindElite) && section
                               ? PveEvent::getData(section->m_id)
                               : nullptr;
    if (cast && !cast->m_chars.empty()) {
        // The stage plays with its own cast.
        m_ownTeam.clear();
        for (const PveEventChar& c : cast->m_chars) {
            const CCharacterDataBase* definition =
                CCharacterData::getCharacterBase(static_cast<int>(c.m_heroId));
            // A hero id without a definition is skipped, and the next one takes its seat.
            if (!definition) continue;
            tw::Ref<CCharacterData> f = CCharacterData::create();
            f->cloneBase(definition);
            f->m_level = c.m_level;
            f->m_grade = c.m_grade;
            f->m_star = c.m_star;
            const int seat = static_cast<int>(m_ownTeam.size());
            // Here the assist mark follows the seat actually taken, unlike addLineUp, which goes
            // by the slot.
            f->m_bAssist = seat == PlayerDatas::kLineUpSeats - 1;
            join(m_ownTeam, f, seat, false);
        }
    }
    // Done once the team is final, so line-up fighters and stage cast are treated alike.
    for (const tw::Ref<CCharacterData>& f : m_ownTeam) fullHp(*f);
    // fillFight comes first because it resets m_fight; the dialogs, pass conditions and wave
    // callback that fillStory adds would otherwise be wiped.
    fillFight(detail ? static_cast<int64_t>(detail->seed) : 0, PveCampaign);
    fillStory(detail.Get(), kind);
}

void BattleSetup::fillFight(int64_t seed, int pveMode) {
    // Starting from a blank set-up keeps pass conditions, recorded turns or a wave callback of the
    // previous battle from leaking into this one.
    m_fight = FightSetup();
    // The lists are copied but the fighters are shared references. Adding to m_ownTeam later does
    // not reach the set-up, while changing one of its fighters does.
    m_fight.teams[0] = m_ownTeam;
    m_fight.teams[1] = m_enemyTeam;
    m_fight.deck = m_deck;
    // A count of 0 or less becomes a single wave.
    m_fight.waveCount = m_waveCount > 0 ? m_waveCount : 1;
    m_fight.seed = seed;
    m_fight.pveMode = pveMode;
    // Points at a member of this object, so the BattleSetup has to outlive the battle that uses
    // the set-up.
    m_fight.ownRecord = &m_ownRecord;
    if (const PlayerDatas* player = PlayerDatas::getInstance())
        m_fight.playerLevel = static_cast<int>(player->m_level);
}

void BattleSetup::fillStory(const tw::Kro::KroStorySectionDetail* detail, int kind) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const CChapterSection* section = handler ? handler->getCurrentSection() : nullptr;
    m_fight.worldBoss = kind == InstanceKindWorldBoss;
    // A first clear of a normal stage unlocks its card; the player cache tells the stages cleared.
    const tw::Kro::KroPlayerInfo* cache = handler ? handler->getKroPlayerInfo() : nullptr;
    if (kind == InstanceKindNormal && section && cache) {
        ActionCardUnlock::CampaignProgress progress;
        progress.chapter = cache->progressChapter[InstanceKindNormal];
        progress.section = cache->progressSection[InstanceKindNormal];
        // The star table is passed as one flat array, chapter after chapter: section s of chapter
        // c lies at c * kSectionCount + s. The pointer leads into the player cache and is used
        // only during the call below.
        progress.stars = &cache->sectionStars[InstanceKindNormal][0][0];
        unsigned card = 0;
        if (ActionCardUnlock::isUnLockCard(section->m_chapterId, section->m_index, card, progress))
            m_fight.unlockedCard = card;
    }
    if (section) {
        // A pass id without data adds no condition.
        for (unsigned id : section->m_passIds)
            if (const SectionPass* pass = ChapterData::getPassData(id))
                m_fight.passConditions.push_back(pass);
        // The opening dialogs belong to a stage of the story; the world boss has none.
        if (detail && !m_fight.worldBoss) {
            // A missing wave still adds an empty string, so that the index in waveDialogs stays
            // equal to the wave number.
            for (const tw::Ref<tw::Kro::KroBattle>& wave : detail->battles)
                m_fight.waveDialogs.push_back(wave ? std::string(wave->dialog.c_str()) : std::string());
            m_fight.stageCleared = clearedBefore(*handler, *section, kind);
        }
    }
    // The controller calls this for a wave and gets false when there is nobody to fight. With
    // three recorded battles, waves 0 to 2 can bring enemies, while wave 3 leaves the team empty
    // and returns false. It captures this object, which must still be alive then.
    m_fight.nextWave = [this](unsigned wave, CCharacterData::Team& enemies) {
        resetBattleRound(wave);
        enemies = m_enemyTeam;
        return !enemies.empty();
    };
}

void BattleSetup::resetBattleRound(unsigned wave) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroStorySectionDetail* detail = handler ? handler->getStorySectionDetail().Get() : nullptr;
    const int kind = handler ? handler->getCurrentInstanceKind() : -1;
    if (wave == 0) {
        const tw::Kro::KroBattle* first =
            detail && !detail->battles.empty() ? detail->battles[0].Get() : nullptr;
        const CChapterSection* section = handler ? handler->getCurrentSection() : nullptr;
        // The server's own card group comes first; only without one is the deck built from the
        // stage's card group, with the card count of the stage's first battle, or 0 if it has
        // none.
        if (first && first->group && !first->group->cards.empty()) {
            m_deckSize =
                ActionCardDeck::initActionCardByGroup(m_deck, serverCards(first->group.Get()), first->value);
        } else if (section) {
            const int count = section->m_battles.empty() ? 0 : toInt(section->m_battles[0]->m_cardCount);
            m_deckSize = ActionCardDeck::initActionCardByMap(m_deck, toInt(section->m_cardGroupId), count);
        }
    }
    // Emptied before the checks, so a wave past the end leaves no enemies of the previous one
    // behind.
    m_enemyTeam.clear();
    if (!detail || wave >= detail->battles.size() || !detail->battles[wave]) return;
    std::vector<WaveEnemyRecord> records;
    for (const tw::Ref<tw::Kro::KroBattleEnemy>& e : detail->battles[wave]->enemies) {
        if (!e) continue;
        WaveEnemyRecord r;
        r.id = e->id;
        // The record's three plain values are level, grade and star, in that order.
        r.level = e->value1;
        r.grade = e->value2;
        r.star = e->value3;
        std::copy(e->attributes, e->attributes + WaveEnemyRecord::kAttributes, r.attributes);
        records.push_back(r);
    }
    const BattleSides::WaveKind waveKind = kind == InstanceKindWorldBoss ? BattleSides::WaveWorldBoss
                                           : kind == InstanceKindGuild   ? BattleSides::WaveGuild
                                                                         : BattleSides::WaveNormal;
    // Fills the enemy team and the base records together; the wave number and the kind go along
    // with the records.
    BattleSides::addWaveEnemies(m_enemyTeam, m_enemyBases, records, waveKind, detail->value, wave);
}

void BattleSetup::initPveGeneric(tw::Kro::KroPveBeginBattleInfo* info, int mode) {
    // Cleared before the null check, so after a call without a record rebuildLocalBattle returns
    // false instead of repeating an older battle.
    m_again = nullptr;
    if (!info) return;
    const tw::Ref<tw::Kro::KroPveBeginBattleInfo> record(info);
    // The battle takes the chance card out of the record as it starts: a rebuild gives the line the
    // card it fought with, not the emptied field.
    const uint32_t chanceCard = info->chanceCard;
    // The closure holds a counted reference, which keeps the record alive for as long as a rebuild
    // is possible.
    m_again = [this, record, mode, chanceCard] { buildPveGeneric(record.Get(), mode, chanceCard); };
    buildPveGeneric(info, mode, chanceCard);
}

void BattleSetup::buildPveGeneric(tw::Kro::KroPveBeginBattleInfo* info, int mode, uint32_t chanceCard) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const bool arena = handler && handler->m_battleKind == kBattleKindArena;
    m_waveCount = 1;
    setSeed(static_cast<int64_t>(info->randSeed));
    m_deckSize =
        ActionCardDeck::initActionCardByGroup(m_deck, serverCards(info->cardGroup.Get()), info->deckSize);
    // Restarts the sequence, so the fight's first draw does not depend on how many draws the deck
    // took.
    setSeed(static_cast<int64_t>(info->randSeed));
    m_ownTeam.clear();
    m_enemyTeam.clear();
    // The mode is used directly as the line-up row, and addLineUp checks its range.
    addLineUp(mode);
    // The player's chance card is (chanceCard, chanceCardParam), the enemy's (beginValueA, beginValueB).
    for (const tw::Ref<CCharacterData>& f : m_ownTeam) {
        if (chanceCard != 0)
            f->setChanceBuff(new ChanceCardBuff(toInt(chanceCard), toInt(info->chanceCardParam)));
    }
    for (size_t j = 0; j < m_ownTeam.size(); ++j) {
        CCharacterData& f = *m_ownTeam[j];
        // fullHp gives the starting health of a fighter the record does not mention; the recorded
        // values below then override it.
        fullHp(f);
        // Recorded heroes are matched by position, not by id: entry j belongs to the j-th fighter
        // that joined. With two entries and three fighters, the third keeps what fullHp gave it.
        if (info->ownHeroes.size() >= j + 1) {
            f.setCurHp(toInt(info->ownHeroes[j].hp));
            f.m_maxHp = toInt(info->ownHeroes[j].maxHp);
        }
        // In the arena fullHp runs again over the recorded values before the doubling. The
        // enemies' rule below doubles straight from their recorded health.
        if (arena) {
            fullHp(f);
            doubleHp(f);
        }
    }
    // One formation object is shared by all the enemies of this battle.
    const tw::Ref<FormationData> formation = PkFormationData::create(info->opponentPkData);
    addRecordedEnemies(
        info->enemies, formation,
        [info, arena](CCharacterData& f, const tw::Kro::KroPvpDefCharacter& record) {
            f.setCurHp(toInt(record.hp));
            f.m_maxHp = toInt(record.maxHp);
            if (info->beginValueA != 0)
                f.setChanceBuff(new ChanceCardBuff(toInt(info->beginValueA), toInt(info->beginValueB)));
            if (arena) doubleHp(f);
        });
    fillFight(static_cast<int64_t>(info->randSeed),
              handler ? static_cast<int>(handler->m_battleKind) : PveCampaign);
    // Only the lowest bit names the side: a flag of 3 gives 1, a flag of 2 gives 0.
    m_fight.firstSide = info->beginFlag & 1;
    // A tour battle takes the record's chance card and clears it there (same object, read as signed).
    m_beginRecord = info;
    // Set after fillFight, which would reset it. The pointer leads into the record itself, and
    // m_beginRecord keeps that record alive until another such battle is built.
    m_fight.chanceCardRecord = reinterpret_cast<int*>(&info->chanceCard);
}

void BattleSetup::initPvp(tw::Kro::KroPvpConfirmInfo* info, const AutoPlaySwitch& setAuto) {
    // A live match cannot be rebuilt locally, so the closure of an earlier battle is dropped.
    m_again = nullptr;
    if (!info) return;
    if (setAuto) setAuto(false);
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->releaseLiveEnd();
    m_waveCount = 1;
    // The false keeps this seed out of the log, unlike the other set-ups. One seeding is enough,
    // since copyDeck draws nothing.
    setSeed(static_cast<int64_t>(info->randSeed), false);
    copyDeck(info->deck);
    m_ownTeam.clear();
    m_enemyTeam.clear();
    addLineUp(kRowLive);
    for (const tw::Ref<CCharacterData>& f : m_ownTeam) fullHp(*f);
    // No rule is passed: the health in the records is not read, and both teams start from fullHp.
    addRecordedEnemies(info->team, PkFormationData::create(info->opponentPkData), nullptr);
    for (const tw::Ref<CCharacterData>& f : m_enemyTeam) fullHp(*f);
    fillFight(static_cast<int64_t>(info->randSeed), PveCampaign);
    // The handler's first action record names the side that opens the match.
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroPvpActionInfo* start = handler ? handler->getLiveAction().Get() : nullptr;
    // Without an action record side 0, the player's own, opens.
    m_fight.firstSide = start ? start->actionKind & 1 : 0;
}

// Restores a match in progress: initPvp first builds it as if new, then the reported health, acted
// marks and buffs are laid over the fighters. This works after fillFight because the set-up shares
// the same fighter objects.
void BattleSetup::initPvpSynInfo(tw::Kro::KroPvpSynInfo* info, const AutoPlaySwitch& setAuto) {
    if (!info) return;
    initPvp(info, setAuto);
    CCharacterData::Team* teams[2] = {&m_ownTeam, &m_enemyTeam};
    for (int side = 0; side < 2; ++side) {
        const std::vector<tw::Ref<tw::Kro::KroPvpSynChar>>& states = info->teams[side].characters;
        for (const tw::Ref<CCharacterData>& f : *teams[side]) {
            const tw::Kro::KroPvpSynChar* state = nullptr;
            // States are matched by hero id. If two carry the same id, with health 300 and then
            // 120, the fighter gets 120.
            for (const tw::Ref<tw::Kro::KroPvpSynChar>& s : states)
                if (s && s->characterId == f->m_heroId) state = s.Get();  // the last one counts
            // A fighter the server does not mention keeps its fresh state from initPvp.
            if (!state) continue;
            f->setCurHp(toInt(state->hp));
            f->m_bActed = state->acted;
            for (const tw::Ref<tw::Kro::KroPvpSynBuff>& b : state->buffs) {
                if (!b) continue;
                tw::Ref<CSkillEffect> effect(new CSkillEffect());
                effect->m_type = b->effectType;
                effect->m_valueKind = b->valueKind;
                effect->m_value = toInt(b->value);
                effect->m_rounds = toInt(b->param);
                f->appendBuff(effect.Get());
            }
        }
    }
}

void BattleSetup::initPvpReplay(tw::Kro::KroPvpReplayData* data, bool doubleHpOn) {
    m_again = nullptr;
    if (!data) return;
    m_waveCount = 1;
    setSeed(static_cast<int64_t>(data->randSeed));
    copyDeck(data->deck);
    m_ownTeam.clear();
    m_enemyTeam.clear();
    CCharacterData::Team* teams[2] = {&m_ownTeam, &m_enemyTeam};
    // At most two players are read, the first into the own team and the second into the enemy
    // team; a missing one leaves its team empty.
    for (size_t t = 0; t < 2 && t < data->players.size(); ++t) {
        const tw::Kro::KroPvpReplayInfo* side = data->players[t].Get();
        if (!side) continue;
        const tw::Ref<FormationData> formation = PkFormationData::create(side->pkData);
        for (size_t i = 0; i < side->team.size(); ++i) {
            tw::Ref<CCharacterData> f = KroNetworkUitls::createByDefCharacter(side->team[i].Get());
            if (!f) continue;
            // Both sides get their recorded formation, the own team included, so the replay does
            // not depend on the player's present one.
            recordedFormation(*f, formation);
            // The seat is the position in the record, not the team size: if entry 1 yields no
            // fighter, entry 2 still sits at seat 2.
            join(*teams[t], f, static_cast<int>(i), t == 1);
        }
    }
    for (CCharacterData::Team* team : teams) {
        for (const tw::Ref<CCharacterData>& f : *team) {
            fullHp(*f);
            // Doubling comes after fullHp, so it applies to the full value.
            if (doubleHpOn) doubleHp(*f);
        }
    }
    fillFight(static_cast<int64_t>(data->randSeed), PveCampaign);
    // Each recorded turn: the acting side, the card offset (255: could not act), the last-turn mark.
    for (const tw::Ref<tw::Kro::KroPvpReplayTurnData>& t : data->turns) {
        // Turns are appended after fillFight has emptied the set-up, in recorded order, with
        // missing ones skipped.
        if (!t) continue;
        ReplayTurn turn;
        turn.side = t->turnByteA & 1;
        turn.cardOffset = t->turnByteB;
        turn.last = t->turnWord != 0;
        m_fight.serverTurns.push_back(turn);
    }
}

// Touches no battle state, so it can be called without a BattleSetup. The codes go out one by one
// in the order listed, and nothing is sent when there is no bus.
void BattleSetup::doEnd() {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus) return;
    for (int32_t code :
         {kUpdateBattleLeftSection, kUpdateBattleLeftInstance, kUpdateBattleLeftTrial,
          kUpdateBattleLeftUnheard, kUpdateEquipTips, kUpdateBattleLeftHeroList, kUpdateBattleLeftPvp})
        bus->dispatchListener(code);
}
