#pragma once

#include <string>
#include <vector>

namespace eng {

// What an armature description gives (see LAYOUT.md beside the UI code).
struct FrameEventData {
    int frame = 0;
    std::string bone;
    std::string name;  // the string payload
};

struct MovementData {
    std::string name;
    int frames = 0;
    bool loop = false;
    float speed = 1.0f;
    std::vector<FrameEventData> events;  // in frame order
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
