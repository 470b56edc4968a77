#include "Classes/battle/model/BattleSides.h"

#include <algorithm>

#include "framework/core/Log.h"

namespace BattleSides {

namespace {

int toInt(uint32_t v) { return static_cast<int>(v); }

// A battle enemy's attribute words: 0 hit points, 1 to 12 the others, 13 hit points left.
constexpr int kEnemyAttrs = 13;
constexpr int kEnemyHpLeft = 13;

// The server's overrides of one enemy, which its fighter adds flat to its own attributes.
CCharacterData* fillEnemyBase(tw::Ref<CCharacterData>& slot, const WaveEnemyRecord& e, uint32_t hp) {
    if (!slot) slot = CCharacterData::create();
    CCharacterData& base = *slot;
    base.m_heroId = e.id;
    base.m_level = e.level;
    base.m_grade = e.grade;
    base.m_star = static_cast<int>(e.star);
    base.m_attrs[ProHp] = toInt(hp);
    for (int a = 1; a < kEnemyAttrs; ++a) base.m_attrs[a] = toInt(e.attributes[a]);
    return &base;
}

}  // namespace

void applyProgress(CCharacterData& f, const HeroProgress& p) {
    f.m_level = p.level;
    f.m_grade = p.grade;
    f.m_star = p.star;
    f.m_godWeaponId = p.godWeapon;
    std::copy(p.equipIds, p.equipIds + 6, f.m_equipIds);
    std::copy(p.equipLevels, p.equipLevels + 6, f.m_equipLevels);
    std::copy(p.skillLevels, p.skillLevels + 4, f.m_skillLevels);
    f.keysChanged();
}

tw::Ref<CCharacterData> makeHero(const HeroProgress& progress) {
    tw::Ref<CCharacterData> f = CCharacterData::createRoleById(static_cast<int>(progress.heroId));
    if (f) applyProgress(*f, progress);
    return f;
}

void fullHp(CCharacterData& f) { f.m_maxHp = f.getHp(CCharacterData::RGN_BATTLE); }

void doubleHp(CCharacterData& f) {
    f.setCurHp(f.getCurHp() * 2);
    f.m_maxHp = f.getCurHp();
}

void join(CCharacterData::Team& team, const tw::Ref<CCharacterData>& f, int seat, bool enemy) {
    f->m_team = &team;
    f->m_seat = seat;
    f->m_side = enemy ? 1 : 0;
    team.push_back(f);
}

void addWaveEnemies(CCharacterData::Team& team, EnemyBases& bases,
                    const std::vector<WaveEnemyRecord>& enemies, WaveKind kind, uint32_t sectionHp,
                    unsigned wave) {
    team.clear();
    if (kind == WaveWorldBoss) {
        if (enemies.empty()) return;
        const WaveEnemyRecord& boss = enemies[0];
        const CCharacterData* base = fillEnemyBase(bases[0], boss, 0);
        tw::Ref<CCharacterData> f = CCharacterData::createRoleById(toInt(boss.id));
        if (!f) return;
        f->m_playerData = nullptr;  // the player's field is not the enemy's
        f->m_enemyRow = base;
        f->m_level = boss.level;
        f->m_grade = boss.grade;
        f->m_star = static_cast<int>(boss.star);
        // The boss's bar runs from the server's maximum; what is left of it is the section's.
        f->m_maxHp = toInt(boss.attributes[ProHp]);
        f->setCurHp(toInt(sectionHp));
        f->keysChanged();
        join(team, f, 1, true);
        return;
    }
    for (size_t j = 0; j < enemies.size(); ++j) {
        if (j >= static_cast<size_t>(kEnemyBases)) {
            tw::Log("BattleSides: wave %u holds %lu enemies; those past the fourth are left out", wave,
                    static_cast<unsigned long>(enemies.size()));
            break;
        }
        const WaveEnemyRecord& e = enemies[j];
        const uint32_t left = e.attributes[kEnemyHpLeft];
        if (kind == WaveGuild && left == 0) continue;  // beaten by other members already
        tw::Ref<CCharacterData> f = CCharacterData::createRoleById(toInt(e.id));
        if (f) f->m_playerData = nullptr;  // the player's field is not the enemy's
        const CCharacterData* base = fillEnemyBase(bases[j], e, e.attributes[ProHp]);
        if (!f) continue;
        f->m_enemyRow = base;
        f->m_level = e.level;
        f->setCurHp(toInt(left));
        f->setGrade(static_cast<int>(e.grade));
        f->m_bAssist = j == 3;
        f->m_star = static_cast<int>(e.star);
        f->keysChanged();
        join(team, f, static_cast<int>(j), true);
    }
    for (const tw::Ref<CCharacterData>& f : team) {
        if (kind != WaveGuild) {
            fullHp(*f);
            continue;
        }
        // A guild chapter's enemies keep what other members left of them, within the maximum.
        const int left = f->getCurHp();
        fullHp(*f);
        if (left >= 0) f->setCurHp(std::min(left, f->m_maxHp));
    }
}

}  // namespace BattleSides
