/*
 * Keeps the chapters and stages the player has reached, merged from the chapter table and the
 * player's progress. loadInstances gathers the progress and loadType builds or refreshes one
 * campaign type at a time; the lookups then search those lists, so they find nothing in a chapter
 * that has not been built. Between rebuilds, onLevelBattleOver and onOpenLevel change single items
 * in place, and the next rebuild writes over them from the record. One instance is current at a
 * time, and the constructor registers it.
 */
#include "Classes/campaign/GameInstanceChapters.h"

#include <algorithm>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/Tools.h"

namespace {

using tw::Kro::KroPlayerInfo;

GameInstanceChapters* s_instance = nullptr;
constexpr uint8_t kMaxStars = 3;
// Every third normal stage is a main stage; elite stages are all main stages, numbered like them.
constexpr unsigned kMainStageStride = 3;

}  // namespace

GameInstanceChapters::GameInstanceChapters() { s_instance = this; }

GameInstanceChapters::~GameInstanceChapters() {
    // An instance that something else still holds may die after its successor was made; the check
    // keeps it from clearing the successor's pointer.
    if (s_instance == this) s_instance = nullptr;
}

GameInstanceChapters* GameInstanceChapters::getInstance() { return s_instance; }

GameInstanceChapters* GameInstanceChapters::createInstance() {
    destroy();
    return new GameInstanceChapters();
}

void GameInstanceChapters::destroy() {
    if (GameInstanceChapters* instance = s_instance) {
        // The pointer is cleared before the release, so code that runs during the teardown gets
        // null from getInstance and not a dying object.
        s_instance = nullptr;
        instance->release();
    }
}

void GameInstanceChapters::loadInstances() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!handler || !player) return;
    Progress progress;
    progress.record = handler->getKroPlayerInfo();
    for (int t = 0; t < KroPlayerInfo::kInstanceTypeCount; ++t) {
        progress.reachChapter[t] = player->m_progressChapter[t];
        progress.reachSection[t] = player->m_progressSection[t];
    }
    loadInstances(progress);
}

void GameInstanceChapters::loadInstances(const Progress& progress) {
    if (!progress.record) return;
    loadType(KroPlayerInfo::InstanceNormal, progress);
    loadType(KroPlayerInfo::InstanceElite, progress);
}

void GameInstanceChapters::loadType(InstanceType type, const Progress& progress) {
    const KroPlayerInfo& record = *progress.record;
    const DataList<ChapterData> rows = ChapterData::getChapters();
    const size_t reach = progress.reachChapter[type];
    // The reach is a zero-based chapter index, so one more chapter than its value is built: reach
    // 2 with 10 rows builds chapters 0 to 2, while reach 12 stops at the 10 rows there are.
    const size_t built = reach < rows.size() ? reach + 1 : rows.size();
    const int listKind =
        type == KroPlayerInfo::InstanceElite ? ChapterData::EliteList : ChapterData::NormalList;
    eng::Vector<InstanceChapter*>& list = m_lists[type];

    for (size_t l = 0; l < built; ++l) {
        const ChapterData* row = rows[l].Get();
        // Chapters and stage items are made once and reused by later rebuilds, so an item pointer
        // obtained earlier shows the new values for as long as its chapter lives.
        if (list.size() < l + 1) list.pushBack(InstanceChapter::create(row, static_cast<int>(l)));
        InstanceChapter* chapter = list.at(l);
        // A reloaded table has new rows: the items stay, their rows follow the table.
        chapter->m_row = row;
        const RowList<CChapterSection>& sections = row->m_sections[listKind];
        const bool lastBuilt = l + 1 == built;
        for (size_t k = 0; k < sections.size(); ++k) {
            if (chapter->m_sections.size() < k + 1) {
                ChapterSectionItem* item = ChapterSectionItem::create(sections[k].Get());
                // Elite stages k = 0, 1, 2 get the numbers 1, 4, 7, the same as the normal main
                // stages at k = 0, 3, 6; the second elite stage is thus "level_04". The unsigned
                // type matters too, because a size_t would not match the %d of the format.
                const unsigned number =
                    type == KroPlayerInfo::InstanceElite ? kMainStageStride * k + 1 : k + 1;
                item->m_name = Tools::getFormatString("level_%02d", number);
                item->m_mainStage = type == KroPlayerInfo::InstanceElite || k % kMainStageStride == 0;
                chapter->m_sections.pushBack(item);
            }
            ChapterSectionItem* item = chapter->m_sections.at(k);
            item->m_section = sections[k].Get();
            // The player record holds a fixed number of chapters and stages per type: a table
            // that has more leaves the stages beyond them closed.
            if (l >= KroPlayerInfo::kChapterCount || k >= KroPlayerInfo::kSectionCount) {
                item->m_stars = 0;
                item->m_tries = 0;
                item->m_passed = 0;
                item->m_open = 0;
                continue;
            }
            item->m_stars = std::min(record.sectionStars[type][l][k], kMaxStars);
            item->m_tries = record.sectionTries[type][l][k];
            // Stars prove a stage passed, and so does lying in a chapter before the last built
            // one. Otherwise the reach decides: with reachSection 4, stages 0 to 3 are passed and
            // open, stage 4 is open but not passed, and those after it are closed.
            if (item->m_stars != 0 || !lastBuilt) {
                item->m_passed = 1;
                item->m_open = 1;
            } else {
                item->m_passed = k < progress.reachSection[type];
                item->m_open = k <= progress.reachSection[type];
            }
        }
        // Items of stages a reloaded table no longer has point at nothing and stay closed.
        for (size_t k = sections.size(); k < chapter->m_sections.size(); ++k) {
            ChapterSectionItem* item = chapter->m_sections.at(k);
            item->m_section = nullptr;
            item->m_passed = 0;
            item->m_open = 0;
        }
    }
}

ChapterSectionItem* GameInstanceChapters::getInstanceSection(unsigned sectionId) const {
    // The type is derived from the id alone. A value outside the known types ends up at the guild
    // list in getChapters, which is never filled, so the result is null.
    return getInstanceSection(static_cast<InstanceType>(ChapterData::getInstanceTypeById(sectionId)),
                              sectionId);
}

ChapterSectionItem* GameInstanceChapters::getInstanceSection(InstanceType type, unsigned sectionId) const {
    for (InstanceChapter* chapter : getChapters(type)) {
        if (ChapterSectionItem* item = chapter->getChapterSection(sectionId)) return item;
    }
    return nullptr;
}

InstanceChapter* GameInstanceChapters::getInstanceChapter(InstanceType type, unsigned chapterId) const {
    for (InstanceChapter* chapter : getChapters(type)) {
        if (chapter->m_id == chapterId) return chapter;
    }
    return nullptr;
}

ChapterSectionItem* GameInstanceChapters::onLevelBattleOver(InstanceType type, unsigned sectionId,
                                                            unsigned char stars) {
    ChapterSectionItem* item = getInstanceSection(type, sectionId);
    if (!item) return nullptr;
    // Only the stars, held to 3 at most, and the passed mark change here; the tries stay as they
    // are and opening a stage is left to onOpenLevel.
    item->m_stars = std::min<uint8_t>(stars, kMaxStars);
    item->m_passed = stars != 0;
    return item;
}

void GameInstanceChapters::onOpenLevel(InstanceType type, unsigned sectionId) {
    ChapterSectionItem* item = getInstanceSection(type, sectionId);
    if (!item) return;
    item->m_open = 1;
    // A rebuild can take an item's row away when the table shrinks, and without the row there is
    // no chapter id to look up.
    if (!item->m_section) return;
    if (InstanceChapter* chapter = getInstanceChapter(type, item->m_section->m_chapterId))
        chapter->m_open = 1;
}

std::string GameInstanceChapters::getChapterDifString(unsigned type) {
    if (type == KroPlayerInfo::InstanceElite) return "精英";
    if (type == KroPlayerInfo::InstanceThird) return "公会";
    return "普通";
}

const eng::Vector<InstanceChapter*>& GameInstanceChapters::getChapters(unsigned type) const {
    // The check guards the array index; a negative number turned unsigned is large and lands here
    // as well.
    if (type >= KroPlayerInfo::kInstanceTypeCount) return m_lists[KroPlayerInfo::InstanceThird];
    return m_lists[type];
}
