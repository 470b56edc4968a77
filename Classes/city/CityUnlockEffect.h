// A building's unlock effect: the armature "ui_xy" over the building, whose bone "jingji_1" shows
// the building's picture in gray and "light_1" shows it lit, so that the building lights up from
// gray. Its key frames were laid out for the art frame "icon_07.png"; they are moved once at load
// to that picture's lower left corner and, for each building, by half the building's picture.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Types.h"

namespace eng {
class Armature;
namespace ui {
class Button;
}
}  // namespace eng

class CityUnlockEffect {
  public:
    static constexpr const char* kFile = "ui_effect/ui_xy.csb";
    static constexpr const char* kArmature = "ui_xy";
    static constexpr const char* kGrayBone = "jingji_1";
    static constexpr const char* kLightBone = "light_1";
    static constexpr const char* kArtFrame = "icon_07.png";
    // Where the art's picture stood in the effect, past its corner.
    static constexpr float kArtOffsetX = 1.8f;
    static constexpr float kArtOffsetY = 4.3f;
    static constexpr int kZ = 100;

    // Registers the effect's file at once and keeps the base positions of the two bones' key
    // frames. Without the file or the art frame nothing plays.
    void prepare();
    bool isPrepared() const { return m_prepared; }
    // The effect over the building, added beside it; null when it cannot play. The building's own
    // labels and marks are hidden until the effect ends, then the effect removes itself.
    eng::Armature* play(eng::ui::Button* building) const;

  private:
    struct BoneFrames {
        const char* bone;
        bool gray;
        std::vector<eng::Vec2> base;  // one per key frame of the first movement
    };
    BoneFrames m_frames[2] = {{kGrayBone, true, {}}, {kLightBone, false, {}}};
    std::string m_movement;
    bool m_prepared = false;
};
