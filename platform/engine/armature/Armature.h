#pragma once

#include <map>
#include <memory>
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
    const ArmatureData* getArmatureData() const { return _data.get(); }
    // The data this armature plays, kept alive by whoever holds it (the file it came from may be
    // removed or registered anew meanwhile).
    const std::shared_ptr<const ArmatureData>& getSharedArmatureData() const { return _data; }
    // The key frames of a bone in one of this armature's movements, or null when the movement has
    // none for the bone. They may be changed (see ArmatureAnimation): the first such call gives the
    // armature its own copy of the data, so other armatures of the file keep theirs.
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
    bool initWithData(std::shared_ptr<const ArmatureData> data);

    // Shared with the file's registration (and the other armatures made from it) until this
    // armature's key frames are changed; then its own copy, also held in _ownData.
    std::shared_ptr<const ArmatureData> _data;
    std::shared_ptr<ArmatureData> _ownData;
    ArmatureAnimation* _animation = nullptr;
    std::map<std::string, Bone*> _bones;
};

}  // namespace eng
