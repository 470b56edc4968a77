// The numbers of the reward popups, without a screen: where the reward rows, the second-list
// heading and the text line go, how high the framed content becomes, and what a row's label says.
#pragma once

#include <string>
#include <vector>

class RewardListLayout {
  public:
    static constexpr float kRowLift = 49;        // from the running height to a row's centre
    static constexpr float kRowGap = 40;         // from a row's centre to the next running height
    static constexpr float kSecondListGap = 70;  // before the "额外奖励" heading
    static constexpr float kHeadingDrop = 30;    // the heading bar sits this far below its height
    static constexpr float kTextLift = 32 + 12;
    static constexpr float kTextGap = 6;
    static constexpr float kIconX = 100;
    static constexpr float kLabelGap = 20;

    // Rows of the first list, then (when it has rows) the heading and the second list's rows,
    // then the text line when textHeight is above 0. Rows go bottom-up in list order.
    RewardListLayout(size_t firstRows, size_t secondRows, float textHeight);

    std::vector<float> firstRowYs;
    std::vector<float> secondRowYs;
    bool hasHeading = false;
    float headingY = 0;
    bool hasText = false;
    float textY = 0;
    float height = 0;

    // Left edge of a row's label for an icon of the given (unscaled) width.
    static float labelX(float iconWidth) { return kIconX + iconWidth * 0.5f + kLabelGap; }
    // "name ×count".
    static std::string rowLabel(const std::string& name, long long count);
    // The label of a whole hero the player already owns: turned into its fragments. False (the
    // hero's own line stays) when the fragment count is not known: the hero has no fragment row
    // or no piece count (-1).
    static bool ownedHeroLabel(const std::string* fragmentName, int piecesPerHero, unsigned count,
                               std::string* label);

    // The inner frame's new height for content of height h; the outer frame grows with it.
    static float innerFrameHeight(float contentHeight) {
        return contentHeight < 50 ? 114 : contentHeight + 64;
    }
    static float outerFrameHeight(float outer, float innerOld, float innerNew) {
        return outer + innerNew - innerOld;
    }
};
