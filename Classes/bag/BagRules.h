// The bag's rules without a screen: which entries a tab shows, the order of the equipment
// fragments, and which detail buttons an entry gets.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/app/model/ItemValue.h"
#include "framework/core/Ref.h"

class BagRules {
  public:
    enum Tab { TabNone = -1, TabItems = 0, TabHeroFragments = 1, TabEquipment = 2, TabEquipFragments = 3 };
    static constexpr int kTabCount = 4;
    // A tab button's tag is this plus its index.
    static constexpr int kTabTagBase = 1100;
    static const char* const kTabNames[kTabCount];

    // The main type a tab shows; -1 for a value that is no tab.
    static int mainTypeOfTab(int tab);
    // The tab of a button tag; TabNone for a tag that is no tab's.
    static int tabOfTag(int tag);
    static bool showsEntry(int tab, const ItemValue* entry);

    // The detail panel's buttons for an entry.
    enum Right { RightNone, RightUse, RightDetail, RightMerge };
    struct Buttons {
        bool left = false;    // sell
        bool center = false;  // sell, or use at once for a use-only entry
        bool centerUses = false;
        Right right = RightNone;
    };
    static Buttons buttonsFor(const ItemValue* entry);

    // Stable: a fragment goes first only when both have a quality and its is the higher one.
    using QualityOf = std::function<bool(uint32_t id, unsigned& quality)>;
    static void sortFragments(std::vector<tw::Ref<ItemValue>>& list, const QualityOf& qualityOf);
    // The quality from the equipment table.
    static bool equipQuality(uint32_t id, unsigned& quality);
};
