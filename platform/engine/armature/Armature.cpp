/*
 * Builds a node tree from a shared armature description and keeps it playing. create looks the
 * description up by name, initWithData makes the animation and then the bones with their display
 * sprites, and update passes the frame time on to the animation. _bones finds bones by name while
 * the node tree holds them as children, so addBone and removeBone must change both together.
 */
#include "platform/engine/armature/Armature.h"

#include <cstdio>

#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"

namespace eng {

namespace {
// A sprite frame of that name, else an image file, else an empty sprite (the art is not here).
Node* makeDisplay(const std::string& name) {
    Sprite* s = nullptr;
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        s = Sprite::createWithSpriteFrameName(name);
    if (!s && FileUtils::getInstance()->isFileExist(name)) s = Sprite::create(name);
    if (!s) s = Sprite::create();
    s->setName(name);
    return s;
}
}  // namespace

Armature* Armature::create(const std::string& name) {
    std::shared_ptr<const ArmatureData> data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) return nullptr;
    auto* a = new Armature();
    a->initWithData(std::move(data));
    a->autorelease();
    return a;
}

Armature::~Armature() { safeReleaseNull(_animation); }

bool Armature::initWithData(std::shared_ptr<const ArmatureData> data) {
    init();
    _data = std::move(data);
    setName(_data->name);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _animation = ArmatureAnimation::create(this);
    _animation->retain();
    for (const BoneData& bd : _data->bones) {
        Bone* bone = Bone::create(bd.name);
        for (const std::string& d : bd.displays)
            bone->addDisplay(makeDisplay(d), static_cast<int>(bone->getDisplayCount()));
        bone->changeDisplayWithIndex(bd.displayIndex, true);
        // The parent is looked up among the bones added so far, so this relies on the data listing
        // parents before children, which the parser enforces.
        addBone(bone, bd.parent);
    }
    scheduleUpdate();
    return true;
}

Bone* Armature::getBone(const std::string& name) const {
    auto it = _bones.find(name);
    return it == _bones.end() ? nullptr : it->second;
}

MovementBoneData* Armature::getMovementBoneData(const std::string& movement, const std::string& bone) {
    const std::vector<MovementData>& list = _data->movements;
    size_t index = 0;
    while (index < list.size() && list[index].name != movement) ++index;
    // Leaving here, before the copy below, means a failed lookup does not cost the armature its
    // shared data.
    if (index == list.size() || !list[index].findBone(bone)) return nullptr;
    if (!_ownData) {
        // Copy on the first change; the shared data stays alive until the animation has moved over.
        std::shared_ptr<const ArmatureData> shared = _data;
        _ownData = std::make_shared<ArmatureData>(*shared);
        _data = _ownData;
        _animation->rebase(*shared);
    }
    return _ownData->movements[index].findBone(bone);
}

void Armature::addBone(Bone* bone, const std::string& parentName) {
    // Names are the keys of _bones: a second bone with a taken name is ignored and the first one
    // stays.
    if (!bone || _bones.count(bone->getName())) return;
    bone->setArmature(this);
    _bones[bone->getName()] = bone;
    addChild(bone);
    if (Bone* parent = getBone(parentName)) parent->addChildBone(bone);
}

void Armature::removeBone(Bone* bone, bool recursion) {
    // Comparing the pointers also turns away a foreign bone that merely shares a name with one of
    // ours.
    if (!bone || getBone(bone->getName()) != bone) return;
    if (recursion) {
        // A copy, because each recursive call unlinks the child from this bone's own list while
        // the loop runs.
        std::vector<Bone*> kids = bone->getChildBones();
        for (Bone* k : kids) removeBone(k, true);
    }
    if (Bone* parent = bone->getParentBone()) parent->removeChildBone(bone, false);
    _bones.erase(bone->getName());
    bone->setArmature(nullptr);
    // Comes last: it ends the armature's hold on the bone, and the steps above still use it.
    removeChild(bone, true);
}

void Armature::update(float dt) { _animation->update(dt); }

std::string Armature::getDescriptionDetails() const {
    std::string s = "\"" + _animation->getCurrentMovementID() + "\"";
    char buf[32];
    std::snprintf(buf, sizeof buf, " frame=%d", _animation->getCurrentFrameIndex());
    return s + buf;
}

}  // namespace eng
