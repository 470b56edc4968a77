#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Types.h"

namespace eng {

// What an armature description gives (see LAYOUT.md beside the UI code).
struct FrameEventData {
    int frame = 0;
    std::string bone;
    std::string name;  // the string payload
};

// A key frame of one bone in a movement: where the bone stands and which display it shows from
// that frame on. Between two key frames the pose is interpolated (unless tween is off); the
// display index never is.
struct FrameData {
    int frame = 0;
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;  // degrees, clockwise
    int opacity = 255;
    Color3B color;         // the bone's tint, white by default
    int displayIndex = 0;  // -1 shows none
    bool tween = true;
};

// The key frames of one bone in one movement.
struct MovementBoneData {
    std::string name;
    std::vector<FrameData> frames;  // in frame order, no two on one frame
};

struct MovementData {
    std::string name;
    int frames = 0;
    bool loop = false;
    float speed = 1.0f;
    std::vector<FrameEventData> events;   // in frame order
    std::vector<MovementBoneData> bones;  // bones without key frames keep their pose
    const MovementBoneData* findBone(const std::string& bone) const {
        for (const MovementBoneData& b : bones) {
            if (b.name == bone) return &b;
        }
        return nullptr;
    }
    MovementBoneData* findBone(const std::string& bone) {
        return const_cast<MovementBoneData*>(static_cast<const MovementData*>(this)->findBone(bone));
    }
};

struct BoneData {
    std::string name;
    std::string parent;
    std::vector<std::string> displays;  // image names (sprite frames first, then files)
    int displayIndex = 0;
};

struct ArmatureData {
    std::string name;
    float frameRate = 60.0f;
    std::vector<BoneData> bones;  // parents before children
    std::vector<MovementData> movements;
    const MovementData* findMovement(const std::string& name) const {
        for (const MovementData& m : movements) {
            if (m.name == name) return &m;
        }
        return nullptr;
    }
};

}  // namespace eng
