#pragma once

#include <map>
#include <string>

#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureData.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/scene/Node.h"

namespace eng {

// A skeletal animation made from a registered armature description: its bones (children of the
// armature node) and its animation, which advances with the engine's frames while the armature
// is on stage.
class Armature : public Node {
  public:
    // Null when no registered file has an armature of that name.
    static Armature* create(const std::string& name);

    ArmatureAnimation* getAnimation() const { return _animation; }
    const ArmatureData* getArmatureData() const { return &_data; }
    // The key frames of a bone in one of this armature's movements (its own copy, which may be
    // changed: see ArmatureAnimation), or null when the movement has none for the bone.
    MovementBoneData* getMovementBoneData(const std::string& movement, const std::string& bone);
    // Null when there is no such bone.
    Bone* getBone(const std::string& name) const;
    const std::map<std::string, Bone*>& getBoneDic() const { return _bones; }
    // Adds the bone (retained), under the named parent bone when there is one.
    void addBone(Bone* bone, const std::string& parentName);
    void removeBone(Bone* bone, bool recursion);

    void update(float dt) override;
    std::string getDescription() const override { return "Armature"; }
    std::string getDescriptionDetails() const override;

  protected:
    Armature() = default;
    ~Armature() override;
    bool initWithData(const ArmatureData& data);

    ArmatureData _data;  // a copy: the file may be dropped while the armature lives
    ArmatureAnimation* _animation = nullptr;
    std::map<std::string, Bone*> _bones;
};

}  // namespace eng
