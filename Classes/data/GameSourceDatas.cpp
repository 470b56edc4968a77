/*
 * Runs the full table load and owns the reload flag and data version that steer it.
 * loadSourceDatas() calls readVersion() first, because that sets the data root the table readers
 * build their paths from. After an update the order is setDataVersion(), writeVersion(),
 * setReload(true), then the load: a readable version file overwrites the version in memory. The
 * state is plain statics without a lock.
 */
#include "Classes/data/GameSourceDatas.h"

#include <string>

#include "Classes/data/ActionCardUnlock.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CDestinyCardGroup.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/CRewardGroup.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/ChanceCardData.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/CharacterStarData.h"
#include "Classes/data/DataRoot.h"
#include "Classes/data/EquipUpgradeData.h"
#include "Classes/data/Formation.h"
#include "Classes/data/HelperInfo.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/NewhandGuideData.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/PveEvent.h"
#include "Classes/data/RecordArena.h"
#include "Classes/data/RelationShip.h"
#include "Classes/data/SkillUpdateData.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/data/VipPrivilege.h"
#include "framework/core/Log.h"
#include "framework/io/AtomicFileStream.h"
#include "framework/io/FileStream.h"
#include "framework/io/IFile.h"

namespace {

bool s_reload = true;
uint32_t s_version = 18;
GameSourceDatas::ExtraLoader s_shieldLoader = nullptr;

}  // namespace

const char* const GameSourceDatas::kVersionFile = "vfs://docs/version.dat";

void GameSourceDatas::readVersion() {
    tw::FileStream stream;
    if (stream.Open(kVersionFile, tw::FileModeRead)) {
        unsigned char b[4];
        // The bytes go to a local buffer first, so a short or failed read leaves s_version whole.
        // Lowest byte first: 19 0 0 0 gives 19.
        if (stream.Read(b, 4, 1) == 4 && !stream.HasError())
            s_version = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                        (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    if (s_version < 19) {
        DataRoot::set("res://");
        tw::Log("load dat in app");
    } else {
        DataRoot::set("vfs://docs/Resources/");
        tw::Log("load dat in docs");
    }
    stream.Close();
}

bool GameSourceDatas::writeVersion() {
    uint32_t v = s_version;
    // Lowest byte first whatever the machine's own order, to match readVersion(): 300 becomes 44 1
    // 0 0.
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    int rc = tw::ReplaceFileAtomically(kVersionFile, b, 4);
    if (rc != 0) {
        tw::Log("GameSourceDatas::writeVersion failed (%d)", rc);
        return false;
    }
    return true;
}

void GameSourceDatas::setReload(bool reload) { s_reload = reload; }

bool GameSourceDatas::isReload() { return s_reload; }

const char* GameSourceDatas::getCurrentResPath() { return DataRoot::get(); }

uint32_t GameSourceDatas::getDataVersion() { return s_version; }

// Changes memory only: the data root stays until the next readVersion(), the file until
// writeVersion().
void GameSourceDatas::setDataVersion(uint32_t version) { s_version = version; }

// Must be registered before loadSourceDatas() to take part in that load; null switches the extra
// step off.
void GameSourceDatas::setShieldLoader(ExtraLoader loader) { s_shieldLoader = loader; }

// Rows already loaded and the registered shield loader stay as they are.
void GameSourceDatas::resetState() {
    s_reload = true;
    DataRoot::set("");
    s_version = 18;
}

void GameSourceDatas::loadSourceDatas() {
    if (!s_reload) return;
    readVersion();
    // The last load's rows freed as each table is replaced count their holds per table at once.
    RecordArena::CountBatch holds;
    // Order as the game has always loaded them; each result is ignored and a failed table keeps
    // its earlier rows. No reader looks into another table.
    EquipUpgradeData::load("dat/equip_grade.dat");
    ChapterData::loadChapters("dat/chapter.dat");
    CEquipItemData::load("dat/equip.dat");
    CEquipFragmentData::load("dat/equipfrag.dat");
    ItemData::load("dat/item.dat");
    CCharacterFragmentData::load("dat/charfrag.dat");
    CCharacterDataBase::loadCharacterData("dat/char.dat");
    CCharacterDataBase::loadEnmeys("dat/enemy.dat");
    CDestinyCardGroup::loadDestinyCardBase("dat/destiny_card_group.dat");
    CCharacterFragmentData::load("dat/charfrag.dat");  // read twice; the second read replaces the first
    CRoleData::loadRoleData("dat/role.dat");
    CSkill::loadSkills("dat/skill.dat");
    CRewardGroup::loadRewardGroups("dat/reward.dat");
    PlayerLevelData::load("dat/plevel.dat");
    CharacterStarData::load("dat/star.dat");
    ChanceCardData::load("dat/chance_card.dat");
    SkillUpdateData::load("dat/skill_update.dat");
    ChapterData::loadTrialSection("dat/trial.dat");
    NewhandGuideData::load("dat/rookie.dat");
    ViewOpenData::load("dat/function_open.dat");
    ActionCardUnlock::load("dat/destiny_card_unlock.dat");
    ChapterData::loadPassConditionsInfo("dat/pass_condition.dat");
    ChapterData::loadPassConditionsData("dat/chapter_section_pass.dat");
    VipPrivilege::load("dat/vip.dat");
    HelperInfo::load("dat/help.dat");
    Formation::load("dat/formation.dat");
    Formation::loadPoints("dat/formation_point.dat");
    RelationShip::loadData("dat/relationship.dat");
    PveEvent::load("dat/section_char_info.dat");
    // Gives no result to check, and is skipped when no loader is registered.
    if (s_shieldLoader) s_shieldLoader("dat/shield.dat");
    // Cleared even if tables failed, so a further call does nothing until setReload(true) or
    // resetState().
    s_reload = false;
}
