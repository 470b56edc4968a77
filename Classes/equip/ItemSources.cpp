/*
 * Sorts a source id into stage, feature or nothing, first by range and then by searching a small
 * fixed table.
 */
#include "Classes/equip/ItemSources.h"

namespace {

const ItemFeatureSource kFeatures[] = {
    {10001, "酒吧招募", "main_menu_03.png", 1, ItemFeatureSource::Recruit},
    {10002, "排位赛商店", "main_menu_7.png", 14, ItemFeatureSource::ArenaShop},
    {10003, "巡回赛商店", "main_menu_02.png", 19, ItemFeatureSource::TourShop},
    {10004, "公会商店", "main_menu_11.png", 18, ItemFeatureSource::GuildShop},
    {10005, "世界联赛商店", "main_menu_7.png", 21, ItemFeatureSource::LiveShop},
};

}  // namespace

ItemSourceKind ItemSources::classify(uint32_t sourceId) {
    // 0 is an empty source slot, not stage 0.
    if (sourceId == 0) return ItemSourceKind::None;
    // 345 is a stage and 10003 a feature, while 10000 and 10006 pass this test, match no row and
    // give None.
    if (sourceId < kStageLimit) return ItemSourceKind::Stage;
    return feature(sourceId) ? ItemSourceKind::Feature : ItemSourceKind::None;
}

// Points into the static table, so the caller may keep it and must not free it.
const ItemFeatureSource* ItemSources::feature(uint32_t sourceId) {
    for (const ItemFeatureSource& f : kFeatures) {
        if (f.id == sourceId) return &f;
    }
    return nullptr;
}
