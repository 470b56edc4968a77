#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Vector.h"
#include "platform/engine/scene/Node.h"

namespace eng {

class Armature;

// A bone of an armature: a node showing one of its displays (a skin) at a time. Displays are
// nodes kept by the bone; index -1 shows none. Child bones follow their parent bone.
class Bone : public Node {
  public:
    static Bone* create();
    static Bone* create(const std::string& name);

    // Puts the display at the index (replacing the one there), or appends it past the end.
    void addDisplay(Node* display, int index);
    void removeDisplay(int index);
    // force: switch even when the index is already shown (the display is shown anew).
    void changeDisplayWithIndex(int index, bool force);
    // By the display node's name.
    void changeDisplayWithName(const std::string& name, bool force);
    int getDisplayIndex() const { return _displayIndex; }
    size_t getDisplayCount() const { return _displays.size(); }
    // The display shown, or null.
    Node* getDisplayRenderNode() const;
    // The display at the index, shown or not; null outside 0 .. count - 1.
    Node* getDisplay(int index) const;

    void addChildBone(Bone* child);
    void removeChildBone(Bone* child, bool recursion);
    const std::vector<Bone*>& getChildBones() const { return _childBones; }
    Bone* getParentBone() const { return _parentBone; }
    Armature* getArmature() const { return _armature; }
    void setArmature(Armature* armature) { _armature = armature; }
    void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }

    std::string getDescription() const override { return "Bone"; }

  protected:
    Bone() = default;
    ~Bone() override;

    Vector<Node*> _displays;
    int _displayIndex = -1;
    std::vector<Bone*> _childBones;  // held by the armature
    Bone* _parentBone = nullptr;
    Armature* _armature = nullptr;
    bool _ignoreMovementBoneData = false;
};

}  // namespace eng
