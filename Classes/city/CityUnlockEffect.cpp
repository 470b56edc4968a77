/*
 * Plays a copy of a building's own picture through a shared armature. prepare stores the key-frame
 * positions of two bones once, moved to the art's corner; play writes them, less half the
 * building's picture, into a new armature and replaces the bones' displays with copies of that
 * picture. The building travels as the effect's user object, which is how the completion handler
 * finds the marks to show again. play answers null until prepare has succeeded.
 */
#include "Classes/city/CityUnlockEffect.h"

#include <memory>

#include "Classes/ui/KroUI.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Button.h"

namespace {
// The building's labels and marks: its widgets, not the pictures and title it is drawn with.
template <typename Fn>
void forEachMark(eng::Node* building, Fn fn) {
    for (eng::Node* child : building->getChildren()) {
        auto* widget = dynamic_cast<eng::ui::Widget*>(child);
        if (widget && !widget->isInternalChild()) fn(widget);
    }
}

// A copy of the picture the building shows, placed by its lower left corner like the effect's art.
eng::Sprite* pictureOf(eng::Sprite* normal) {
    // A picture that has no sprite frame is copied from its texture and rectangle instead.
    eng::Sprite* copy = normal->getSpriteFrame()
                            ? eng::Sprite::createWithSpriteFrame(normal->getSpriteFrame())
                            : eng::Sprite::createWithTexture(normal->getTexture(), normal->getTextureRect());
    if (copy) copy->setAnchorPoint(eng::Vec2::ZERO);
    return copy;
}
}  // namespace

void CityUnlockEffect::prepare() {
    eng::ArmatureDataManager* data = eng::ArmatureDataManager::getInstance();
    data->addArmatureFileInfo(kFile);
    const std::shared_ptr<const eng::ArmatureData> armature = data->getArmatureData(kArmature);
    eng::SpriteFrame* art = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(kArtFrame);
    // Cleared before the checks, so a repeated call that fails leaves the effect switched off.
    m_prepared = false;
    if (!armature || armature->movements.empty() || !art) return;
    const eng::MovementData& first = armature->movements.front();
    m_movement = first.name;
    const eng::Size size = art->getOriginalSize();
    for (BoneFrames& list : m_frames) {
        list.base.clear();
        // With art 100 wide, a key frame at x 10 is stored as 10 + 50 - 1.8 = 58.2; for a building
        // picture 80 wide, play then writes 18.2. A bone the movement lacks keeps an empty list,
        // and play moves none of its frames.
        if (const eng::MovementBoneData* bone = first.findBone(list.bone))
            for (const eng::FrameData& f : bone->frames)
                list.base.emplace_back(f.x + size.width * 0.5f - kArtOffsetX,
                                       f.y + size.height * 0.5f - kArtOffsetY);
    }
    m_prepared = true;
}

eng::Armature* CityUnlockEffect::play(eng::ui::Button* building) const {
    eng::Node* parent = building ? building->getParent() : nullptr;
    eng::Sprite* normal = building ? building->getRendererNormal() : nullptr;
    if (!m_prepared || !parent || !normal || !normal->getTexture()) return nullptr;
    eng::Armature* effect = eng::Armature::create(kArmature);
    if (!effect) return nullptr;
    effect->getAnimation()->playWithIndex(0);
    effect->setPosition(building->getPosition());
    parent->addChild(effect, kZ);

    // The effect's own key frames: another building's effect playing at the same time keeps its own.
    const eng::Size& picture = normal->getContentSize();
    const eng::Vec2 half(picture.width * 0.5f, picture.height * 0.5f);
    for (const BoneFrames& list : m_frames) {
        eng::MovementBoneData* frames = effect->getMovementBoneData(m_movement, list.bone);
        // Stops at the shorter list, so a bone without frame data or base positions is left as it
        // is.
        for (size_t i = 0; frames && i < frames->frames.size() && i < list.base.size(); ++i) {
            frames->frames[i].x = list.base[i].x - half.x;
            frames->frames[i].y = list.base[i].y - half.y;
        }
        eng::Bone* bone = effect->getBone(list.bone);
        const int count = bone ? static_cast<int>(bone->getDisplayCount()) : 0;
        // Each display index gets its own copy, so the building's picture shows whichever index
        // the key frames select.
        for (int i = 0; i < count; ++i) {
            eng::Sprite* copy = pictureOf(normal);
            if (!copy) continue;
            if (list.gray) KroUI::setGrayWithNode(copy, true);
            bone->addDisplay(copy, i);
        }
    }

    forEachMark(building, [](eng::ui::Widget* mark) {
        // Cascading is switched on first so that a mark's children vanish with it.
        mark->setCascadeOpacityEnabled(true);
        mark->setOpacity(0);
    });
    effect->setUserObject(building);
    effect->getAnimation()->setMovementEventCallFunc(
        [](eng::Armature* a, eng::MovementEventType type, const std::string&) {
            // Other movement events pass by; the marks come back only when the movement has
            // completed.
            if (type != eng::MovementEventType::COMPLETE) return;
            if (auto* owner = dynamic_cast<eng::Node*>(a->getUserObject()))
                forEachMark(owner, [](eng::ui::Widget* mark) { mark->setOpacity(255); });
            a->runAction(eng::RemoveSelf::create());
        });
    return effect;
}
