// What the item and hero icons show, decided without a screen: frame indexes (bounds-checked,
// since qualities and kinds come from table and server data), count visibility, the slot marks,
// the star row and the hp bar. The icon widgets only apply these answers.
#pragma once

#include <string>
#include <vector>

class IconRules {
  public:
    // Sizes of CommonUIS's frame tables.
    static constexpr int kItemQualityCount = 5;
    static constexpr int kEquipFrameCount = 10;  // 0-4 whole items, 5-9 fragments
    static constexpr int kHeadQualityCount = 5;
    static constexpr int kHeadGradeCount = 15;
    static constexpr int kMaxStars = 5;
    static constexpr int kNoFrame = -1;

    // The quality frame index of an item: its quality, or for fragments the quality + 5.
    // kNoFrame when the quality is outside 0-4: such an item draws no frame.
    static int itemFrameIndex(int quality, bool fragment);
    // Fragments (hero and equipment) draw their frame over the picture.
    static int itemFrameZOrder(int mainType);
    // The count of a list icon shows only above 1; an enchanting material's whenever not 0.
    static bool countShown(bool show, unsigned count) { return show && count > 1; }
    static bool materialCountShown(bool show, unsigned count) { return show && count != 0; }

    // The count label of an enchanting material (used of owned).
    struct UsedCount {
        unsigned used = 0;
        float anchorX = 0.5f;
        float x = 0;
        std::string text;
    };
    static UsedCount materialUsedCount(unsigned used, unsigned owned, float cellWidth);
    // A used-count label wider than this is scaled down to fit.
    static float materialCountScale(float labelWidth) { return labelWidth > 92 ? 92 / labelWidth : 1.0f; }

    // The mark of an empty equipment slot.
    enum class SlotMark { None, NoEquip, CannotEquip, CanEquip };
    // available: the bag holds the piece or can forge it; heroLevel counts from 0.
    static SlotMark emptySlotMark(bool available, bool isEquipment, unsigned heroLevel, unsigned levelNeed);
    // Stars of a worn piece: star i shows while i is below the upgrade level.
    static bool equipStarShown(int index, unsigned upgradeLevel) {
        return index >= 0 && static_cast<unsigned>(index) < upgradeLevel;
    }

    // Centres (x) of a hero's star row on a panel: star value n (from 0; -1 not owned) shows
    // n + 1 stars (at most five), w = star image width - 4 apart, centred on the panel.
    static std::vector<float> heroStarXs(float panelWidth, float starImageWidth, int star);
    static constexpr int kStarY = 16;

    // The hero's quality background index, kNoFrame outside 0-4.
    static int headQualityFrameIndex(int quality);
    // The first grade of a quality (0, 1, 3, 6, 10), kNoFrame outside 0-4.
    static int firstGradeOfQuality(int quality);
    // The grade overlay index: the grade itself when it is below 15 and not the first of its
    // quality; kNoFrame otherwise (no overlay).
    static int gradeOverlayIndex(int grade);

    // The hp bar's percent: hit points * 100 / maximum (divisor 1 when the maximum is 1 or less).
    static float hpPercent(int hp, int maxHp);
};
