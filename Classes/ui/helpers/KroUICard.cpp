/*
 * Dresses a shared card armature with a hero's pictures and makes bones and a glow for display. A
 * caller creates the common armature and passes it with a hero to updateCommonCharacterArm, which
 * picks displays by index and swaps sprite frames through setBoneSpriteFrame. The createBone
 * overloads share boneShowing, and createGetAnimate works on its own with any node that has a
 * parent.
 */
#include <string>

#include "Classes/battle/model/CCharacterData.h"
#include "Classes/ui/KroUI.h"
#include "framework/io/PlatformFiles.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"

using eng::Armature;
using eng::Bone;
using eng::Node;
using eng::Sprite;

namespace {

const char kCommonCard[] = "p000";
const char kGlowPicture[] = "mission/mission-lingqu0.png";

// A bone the armature does not have is skipped, so the rest of the card is still updated.
void showDisplay(Armature* armature, const char* boneName, int index) {
    if (Bone* bone = armature->getBone(boneName)) bone->changeDisplayWithIndex(index, true);
}

// A null display leaves the bone without one instead of failing. The bone is returned unattached;
// adding it to an armature is up to the caller.
Bone* boneShowing(Node* display, const std::string& name, int zOrder) {
    Bone* bone = Bone::create(name);
    bone->setLocalZOrder(zOrder);
    if (display) bone->addDisplay(display, 0);
    bone->setIgnoreMovementBoneData(true);
    bone->changeDisplayWithIndex(0, true);
    return bone;
}

}  // namespace

Armature* KroUI::createCommonCharacterArm() { return Armature::create(kCommonCard); }

// For an image "abc" the sheet is cards/abc.plist and the frames are abc-1.png and abc-11.png.
// Each check comes before the first change, so a bad name or an absent sheet leaves the armature
// as it was.
void KroUI::updateCommonCharacterArm(Armature* armature, CCharacterData* hero) {
    if (!armature || !hero) return;
    const std::string& image = hero->m_image;
    // A name from the tables in a path: a plain base name or nothing.
    if (!tw::IsPlainBaseName(image.c_str(), static_cast<int>(image.size()))) return;
    const std::string sheet = "cards/" + image + ".plist";
    if (!eng::FileUtils::getInstance()->isFileExist(sheet)) return;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // The sheet has to be loaded before the sprites below look up their frames by name, and it may
    // be dropped only after they have taken them.
    if (!frames->addSpriteFramesWithFile(sheet)) return;
    showDisplay(armature, "card", hero->getQuality());
    showDisplay(armature, "star", static_cast<int>(hero->m_startStar));
    setBoneSpriteFrame(armature, "character", image + "-1.png");
    setBoneSpriteFrame(armature, "character11", image + "-11.png");
    // The displays keep the frames they took.
    frames->removeSpriteFramesFromFile(sheet);
}

// Changes each sprite display of the bone, not just the one showing, so a later switch of display
// keeps the new picture. The frame name has to be in the sprite frame cache by then.
void KroUI::setBoneSpriteFrame(Armature* armature, const std::string& boneName, const std::string& frame) {
    Bone* bone = armature ? armature->getBone(boneName) : nullptr;
    if (!bone) return;
    // Displays that are no sprites are left alone.
    for (int i = 0; i < static_cast<int>(bone->getDisplayCount()); ++i) {
        if (auto* sprite = dynamic_cast<Sprite*>(bone->getDisplay(i))) sprite->setSpriteFrame(frame);
    }
}

// The glow becomes a sibling of the node, one z-order lower and so drawn behind it. It copies the
// anchor and position once and does not follow a node that moves later. The parent holds it, and
// it turns until the caller removes it.
Sprite* KroUI::createGetAnimate(Node* node) {
    if (!node || !node->getParent()) return nullptr;
    Sprite* glow = Sprite::create(kGlowPicture);
    if (!glow) return nullptr;
    glow->setLocalZOrder(node->getLocalZOrder() - 1);
    glow->setAnchorPoint(node->getAnchorPoint());
    glow->setPosition(node->getPosition());
    // A quarter turn in 0.5 seconds and a rest of 0.2 make a full turn every 2.8 seconds.
    glow->runAction(eng::RepeatForever::create(eng::Sequence::createWithTwoActions(
        eng::RotateBy::create(0.5f, 90.0f), eng::DelayTime::create(0.2f))));
    node->getParent()->addChild(glow, glow->getLocalZOrder());
    return glow;
}

Bone* KroUI::createBone(Node* display, const std::string& name, int zOrder) {
    return boneShowing(display, name, zOrder);
}

// The armature's name also serves as the bone's name, so the bone is found under it later.
Bone* KroUI::createBone(const std::string& armatureName, int zOrder) {
    return boneShowing(Armature::create(armatureName), armatureName, zOrder);
}
