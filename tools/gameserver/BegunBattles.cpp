/*
 * Turns a stored begin record and the player's world into a FightSetup that can be played.
 * BuildFightSetup fills the player's field and roster, deals the deck from the battle's seed, lets
 * the story or the generic builder make both teams, then copies the teams into the set-up. The
 * objects the fighters refer to sit in one shared Held, which the set-up's nextWave callback keeps
 * alive, so replacing that callback can leave fighters pointing at freed data. Dealing the deck
 * reseeds the shared battle generator.
 */
#include "tools/gameserver/BegunBattles.h"

#include <memory>

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/ListedFormation.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/InstanceKinds.h"
#include "Classes/data/PveEvent.h"

namespace gs {

namespace {

// The instance kinds of a story begin the set-up tells apart.
// The line-up's seats; the last is the assist's.
constexpr int kSeats = 4;

int ToInt(uint32_t v) { return static_cast<int>(v); }

// Reads at most six pieces and four skills; places the record does not fill keep HeroProgress's
// defaults. The masks keep the low 16 bits of a packed word, so a skill word of 0x00020005 gives
// level 5.
HeroProgress ProgressOf(const WorldHero& h) {
    HeroProgress p;
    p.heroId = h.id;
    p.level = h.level;
    p.grade = h.grade;
    p.star = ToInt(h.star);
    p.godWeapon = ToInt(h.godWeapon);
    // Each worn piece: id, param (the piece the attributes read), upgrade, enchant grade, exp.
    for (size_t i = 0; i < h.equipment.size() && i < 6; ++i) {
        p.equipIds[i] = ToInt(h.equipment[i][1]);
        p.equipLevels[i] = ToInt(h.equipment[i][3] & 0xFFFF);
    }
    for (size_t i = 0; i < h.skills.size() && i < 4; ++i) p.skillLevels[i] = ToInt(h.skills[i] & 0xFFFF);
    return p;
}

// What the set-up's fighters point at without owning: the player's field (and the roster it
// holds), the enemy slots' base records and the teams they were made in. Kept by the set-up's wave
// callback for as long as the set-up lives.
struct Held {
    // Members are destroyed in reverse order, so the teams go before the base records and the
    // field they refer to. Keep the teams declared last.
    tw::Ref<ListedFormation> field = ListedFormation::create();
    BattleSides::EnemyBases bases;
    CCharacterData::Team own, enemies;
};

// The player's field as the client's record gives it: the five attribute levels, the 32 slots, the
// owned heroes with their progress (each reading the same field).
void FillPlayerField(const World& world, ListedFormation& field) {
    for (int a = 0; a < ListedFormation::kBonuses; ++a) field.bonuses[a] = ToInt(world.field.attributes[a]);
    field.heroes.assign(world.field.slots.begin(), world.field.slots.end());
    for (const WorldHero& h : world.heroes) {
        tw::Ref<CCharacterData> entry = BattleSides::makeHero(ProgressOf(h));
        // A hero that cannot be made stays out of the roster, so AddLineUp cannot seat it either.
        if (!entry) continue;
        entry->m_playerData = &field;
        field.roster.push_back(entry);
    }
}

// The line-up's fighters, fresh copies of the roster entries in seat order (seats stay dense).
void AddLineUp(const BegunLineUp& lineUp, Held& held) {
    // The flag marks the assist and travels with the id, not the seat number. With heroes {12, 7}
    // and fourth 30, if 7 is not in the roster, 30 joins at seat 1 and is still the assist.
    std::vector<std::pair<uint32_t, bool>> seats;
    for (uint32_t id : lineUp.heroes) seats.emplace_back(id, false);
    if (lineUp.fourth != 0) seats.emplace_back(lineUp.fourth, true);
    for (const auto& seat : seats) {
        const CCharacterData* entry = nullptr;
        for (const tw::Ref<CCharacterData>& e : held.field->roster)
            if (e->m_heroId == seat.first) entry = e.Get();
        if (!entry) continue;
        tw::Ref<CCharacterData> f = CCharacterData::create();
        f->clonePro(entry);
        f->m_bAssist = seat.second;
        BattleSides::join(held.own, f, static_cast<int>(held.own.size()), false);
    }
}

// Finds the stage's section, or null when the type, chapter or stage matches nothing. For a trial,
// `chapter` is the trial's id and `stage` a zero-based index into its stages; otherwise `type`
// picks the section list and both numbers must match. The pointer is borrowed from the chapter
// tables.
const CChapterSection* SectionOf(const World& world, uint32_t type, uint32_t chapter, uint32_t stage) {
    // A training-hall stage: the hall's trial (by id) names its stage of each difficulty.
    if (type == InstanceKindTrial) {
        for (const WorldTrial& t : world.trials)
            if (t.id == chapter && stage < t.stages.size())
                return ChapterData::getTrialSection(t.stages[stage]);
        return nullptr;
    }
    if (type >= static_cast<uint32_t>(ChapterData::ListCount)) return nullptr;
    for (const tw::Ref<ChapterData>& c : ChapterData::getChapters())
        for (const tw::Ref<CChapterSection>& s : c->m_sections[type])
            if (s->m_chapterId == chapter && s->m_index == stage) return s.Get();
    return nullptr;
}

// The seed is set right before the deck is filled, so no other draw can come between them. A
// sequence of draws already running on the shared generator is lost.
void BuildDeck(const BegunBattle& battle, std::vector<int>& deck) {
    BattleRandom::shared().setSeed(static_cast<int64_t>(battle.seed), false);
    ActionCardDeck::initActionCardByGroup(deck, battle.cards, battle.deckCount);
}

void BuildStory(const World& world, const BegunBattle& battle, const std::shared_ptr<Held>& held,
                FightSetup& setup) {
    const uint32_t kind = battle.instanceType;
    const BattleSides::WaveKind waveKind = kind == InstanceKindWorldBoss ? BattleSides::WaveWorldBoss
                                           : kind == InstanceKindGuild   ? BattleSides::WaveGuild
                                                                         : BattleSides::WaveNormal;
    if (!battle.waves.empty())
        BattleSides::addWaveEnemies(held->enemies, held->bases, battle.waves[0], waveKind, battle.sectionHp,
                                    0);
    AddLineUp(battle.lineUp, *held);
    // A world boss gets no section, and therefore neither a cast nor pass conditions.
    const CChapterSection* section =
        kind == InstanceKindWorldBoss ? nullptr : SectionOf(world, kind, battle.chapter, battle.stage);
    const PveEvent* cast = (kind == InstanceKindNormal || kind == InstanceKindElite) && section
                               ? PveEvent::getData(section->m_id)
                               : nullptr;
    // A cast replaces the line-up entirely: the battle can be built even if the player owns none
    // of the reported heroes, and fails if no cast member has a definition.
    if (cast && !cast->m_chars.empty()) {
        // The stage plays with its own cast (which reads the player's field, as every new fighter).
        held->own.clear();
        for (const PveEventChar& c : cast->m_chars) {
            const CCharacterDataBase* definition =
                BattleTables::get().getCharacterBase(static_cast<int>(c.m_heroId));
            if (!definition) continue;
            tw::Ref<CCharacterData> f = CCharacterData::create();
            f->m_playerData = held->field.Get();
            f->cloneBase(definition);
            f->m_level = c.m_level;
            f->m_grade = c.m_grade;
            f->m_star = c.m_star;
            // Seats count the members actually added. In a cast of five whose second has no
            // definition, the fifth takes seat 3 and becomes the assist; a cast of three has none.
            const int seat = static_cast<int>(held->own.size());
            f->m_bAssist = seat == kSeats - 1;
            BattleSides::join(held->own, f, seat, false);
        }
    }
    for (const tw::Ref<CCharacterData>& f : held->own) BattleSides::fullHp(*f);
    setup.pveMode = PveCampaign;
    setup.waveCount = battle.waves.empty() ? 1 : static_cast<int>(battle.waves.size());
    setup.worldBoss = kind == InstanceKindWorldBoss;
    if (section)
        for (unsigned id : section->m_passIds)
            if (const SectionPass* pass = ChapterData::getPassData(id)) setup.passConditions.push_back(pass);
    // Copied because the callback may run after the begin record is gone.
    const std::vector<std::vector<WaveEnemyRecord>> waves = battle.waves;
    const uint32_t sectionHp = battle.sectionHp;
    // `wave` counts from zero, as in the first call above: with two waves, 1 gives the second and
    // 2 gives no records. Capturing `held` also keeps the fighters' field and base records alive.
    setup.nextWave = [held, waves, waveKind, sectionHp](unsigned wave, CCharacterData::Team& enemies) {
        static const std::vector<WaveEnemyRecord> kNone;
        BattleSides::addWaveEnemies(held->enemies, held->bases, wave < waves.size() ? waves[wave] : kNone,
                                    waveKind, sectionHp, wave);
        enemies = held->enemies;
        return !enemies.empty();
    };
}

void BuildGeneric(const BegunBattle& battle, const std::shared_ptr<Held>& held, FightSetup& setup) {
    const bool arena = battle.kind == kBattleKindArena;
    AddLineUp(battle.lineUp, *held);
    for (size_t j = 0; j < held->own.size(); ++j) {
        CCharacterData& f = *held->own[j];
        BattleSides::fullHp(f);
        // A fighter without a recorded row keeps the full hit points just given.
        if (battle.ownHp.size() >= j + 1) {
            f.setCurHp(ToInt(battle.ownHp[j][1]));
            f.m_maxHp = ToInt(battle.ownHp[j][2]);
        }
        // Arena fighters are refilled after the recorded figures are applied, then doubled; the
        // enemies below have their recorded figures doubled without a refill.
        if (arena) {
            BattleSides::fullHp(f);
            BattleSides::doubleHp(f);
        }
    }
    // The opponent reads its own field.
    tw::Ref<ListedFormation> field = ListedFormation::create();
    for (int a = 0; a < ListedFormation::kBonuses; ++a)
        field->bonuses[a] = ToInt(battle.opponentField.bonuses[a]);
    // Both lists grow together, so the same index means the same hero in each.
    for (const BegunField::Entry& e : battle.opponentField.entries) {
        field->heroes.push_back(e.heroId);
        field->stars.push_back(ToInt(e.values[1]));
    }
    for (const BegunBattle::Enemy& e : battle.enemies) {
        tw::Ref<CCharacterData> f = BattleSides::makeHero(e.progress);
        if (!f) continue;
        f->m_playerData = nullptr;
        f->m_opponentData = field;
        f->setCurHp(ToInt(e.hp));
        f->m_maxHp = ToInt(e.maxHp);
        if (arena) BattleSides::doubleHp(*f);
        BattleSides::join(held->enemies, f, static_cast<int>(held->enemies.size()), true);
    }
    setup.pveMode = static_cast<int>(battle.kind);
    // Keeps the side at 0 or 1: a 2 becomes 0 and a 3 becomes 1.
    setup.firstSide = battle.firstSide & 1;
    // There is no further wave. `held` looks unused but must stay captured, since without it the
    // player's field would be freed when BuildFightSetup returns.
    setup.nextWave = [held](unsigned, CCharacterData::Team&) { return false; };
}

}  // namespace

// The ok() test ends the loop at the first failed read, so a count of 255 on a short body does not
// run on. `out` is replaced even then, so the caller must check the reader before using it.
void ReadLineUp(BodyReader& r, BegunLineUp* out) {
    BegunLineUp l;
    for (uint32_t n = r.U8(); n > 0 && r.ok(); --n) l.heroes.push_back(r.U32());
    if (r.U8() != 0) l.fourth = r.U32();
    *out = l;
}

void BegunField::Write(BodyWriter& w) const {
    for (uint32_t b : bonuses) w.U32(b);
    // The count takes one byte while the loop writes every entry, so there may be at most 255.
    w.U8(static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries)
        w.U8(e.position).U32(e.heroId).U32(e.values[0]).U32(e.values[1]).U32(e.values[2]);
}

// On false the set-up is already partly filled, callback included, and must not be played. Only an
// empty own team is refused; an empty enemy team passes.
bool BuildFightSetup(const World& world, const BegunBattle& battle, FightSetup& setup) {
    setup = FightSetup();
    std::shared_ptr<Held> held = std::make_shared<Held>();
    FillPlayerField(world, *held->field);
    std::vector<int> deck;
    BuildDeck(battle, deck);
    if (battle.story)
        BuildStory(world, battle, held, setup);
    else
        BuildGeneric(battle, held, setup);
    if (held->own.empty()) return false;
    setup.teams[0] = held->own;
    setup.teams[1] = held->enemies;
    setup.deck = deck;
    setup.seed = static_cast<int64_t>(battle.seed);
    setup.playerLevel = ToInt(world.level);
    return true;
}

}  // namespace gs
