// Where an item can be had: each definition names four source ids, a campaign stage below
// 10000 or one of the fixed feature sources 10001 to 10005.
#pragma once

#include <cstdint>

enum class ItemSourceKind { None, Stage, Feature };

// A feature source: its name, its icon frame, the view flag whose opening it needs, and the
// view or shop it leads to.
struct ItemFeatureSource {
    uint32_t id;
    const char* name;
    const char* icon;
    int viewFlag;
    enum Action { Recruit, ArenaShop, TourShop, GuildShop, LiveShop } action;
};

class ItemSources {
  public:
    static constexpr uint32_t kStageLimit = 10000;  // stage ids are below it
    static constexpr uint32_t kFirstFeature = 10001;
    static constexpr uint32_t kLastFeature = 10005;
    // Ids above this are no drop stage in the bag's detail list.
    static constexpr uint32_t kLastDetailStage = 99999998;
    static constexpr unsigned kShownSources = 3;

    static ItemSourceKind classify(uint32_t sourceId);
    // The feature source of an id, null for any other id.
    static const ItemFeatureSource* feature(uint32_t sourceId);
};
