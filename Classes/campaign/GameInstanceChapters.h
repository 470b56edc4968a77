// The client's picture of the player's campaign progress: for the normal and the elite campaign
// the chapters reached so far, each with its stage items (stars, tries, passed, open). Built from
// the chapter table and the cached player record, rebuilt whenever the server reports progress.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/campaign/InstanceChapter.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Vector.h"

class GameInstanceChapters : public eng::Ref {
  public:
    using InstanceType = tw::Kro::KroPlayerInfo::InstanceType;

    // What a rebuild reads: the player record's star and try tables and the reach per type.
    struct Progress {
        const tw::Kro::KroPlayerInfo* record = nullptr;
        uint32_t reachChapter[tw::Kro::KroPlayerInfo::kInstanceTypeCount] = {};
        uint32_t reachSection[tw::Kro::KroPlayerInfo::kInstanceTypeCount] = {};
    };

    // The singleton, or null before it was made; never creates it.
    static GameInstanceChapters* getInstance();
    // Makes the singleton (replacing an earlier one).
    static GameInstanceChapters* createInstance();
    // Releases the singleton (leaving the game world).
    static void destroy();

    // Rebuilds from the network handler's player record and the player model's reach (nothing
    // without them).
    void loadInstances();
    void loadInstances(const Progress& progress);

    ChapterSectionItem* getInstanceSection(unsigned sectionId) const;
    ChapterSectionItem* getInstanceSection(InstanceType type, unsigned sectionId) const;
    InstanceChapter* getInstanceChapter(InstanceType type, unsigned chapterId) const;
    ChapterSectionItem* onLevelBattleOver(InstanceType type, unsigned sectionId, unsigned char stars);
    void onOpenLevel(InstanceType type, unsigned sectionId);
    static std::string getChapterDifString(unsigned type);

    // The chapter list of a type (the guild list stays empty); an unknown type gives the guild's.
    const eng::Vector<InstanceChapter*>& getChapters(unsigned type) const;

  private:
    GameInstanceChapters();
    ~GameInstanceChapters() override;
    void loadType(InstanceType type, const Progress& progress);

    eng::Vector<InstanceChapter*> m_lists[tw::Kro::KroPlayerInfo::kInstanceTypeCount];
};
