// What the battle draws over its fighters: effect armatures, skill banners, buff icons and buff
// bones, the super-skill cut-in, the chance card, the screen side of skill frame events (hit
// effects, flash, shake, rotation, sounds), the fighters' status tips and the dropped card.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Classes/app/services/SoundService.h"
#include "Classes/battle/model/TargetSelector.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/scene/BattleEffectRules.h"
#include "Classes/battle/scene/BattleNames.h"
#include "Classes/battle/scene/CActionCardSprite.h"
#include "Classes/battle/scene/CHpProgress.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/battle/scene/ShakeAction.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

// Turns battle events into nodes, largely on the cardlayer widget, that remove themselves when
// their movement or action ends. Frame events enter through onFighterFrameEvent, which informs
// m_controller first and then lets showFrameEffects parse the payload and pass its entries to
// doHit, doShake, doRotate or doFlash. Buffs last longer: m_shownBuffs ties icons and bones to
// their buff, and sweepBuffs takes them down once the fighter no longer holds it. The cut-in and
// the chance card report their end to m_controller, so their movement callbacks are part of the
// battle's flow. Target marks stay in m_targetMarks until clearTargetArrows.
const char* const FightScene::kCutInLayout = "bishaji.csb";
const char* const FightScene::kStatusTipLayout = "zhuangtai_new.csb";

namespace {
constexpr int kEffectTag = 10000;
// Children of the card layer stack by these values: the flash at 100 lies under a hit's screen
// effect at 102, then come ordinary effects at 203, the critical and block marks at 1001 and the
// skill banners at 1200.
constexpr int kEffectZ = 203;
constexpr int kHurtViewZ = 1001;
constexpr int kScreenEffectZ = 102;
constexpr int kBannerZ = 1200;
constexpr int kCutInTag = 10003;
constexpr int kCutInZ = 20000;
constexpr int kCollectTag = 10006;
constexpr int kArrowTag = 10007;
constexpr int kChanceCardTag = 10008;
constexpr int kMarkerZ = 10000;
// The dropped card lies between its glow at 9998 and the button at 10000, which has to be on top
// to receive the touch.
constexpr int kGetCardZ = 9999;
constexpr int kGetCardButtonZ = 10000;
constexpr int kGetCardGlowZ = 9998;
constexpr int kFlashTag = 1002;
constexpr int kShakeTag = 10010;
const char* const kHurtView = "ui_hurt_view";
constexpr int kHurtViewCritical = 1, kHurtViewBlock = 2;
constexpr int kFlashZ = 100;
constexpr float kBannerIn = 0.2f, kBannerStay = 2.5f;
constexpr float kTipTemplateZ = 1;
constexpr int kSuperSkillFlag = 41;  // the cut-in's flag of the skill it opens (kept for the log)
const char* const kBuffIconArmature = "ui_combat_buff";
const char* const kCollectGlow = "ui-huode-kapai-1";
const char* const kCollectBurst = "ui-huode-dianji";
const char* const kChanceCardArmature = "jihuika";
const char* const kChanceCardBack = "icon/jihuika/jihui0.png";
const char* const kCutInArmature = "s1001";
const char* const kMapArrow = "chapter/map_arrow.png";
// A card effect of this type makes showTargetArrows aim by the actor's open skill and not by the
// card's own.
constexpr unsigned kOwnSkillEffect = 49;
constexpr int kPlayedFaceTag = 123;
constexpr int kPlayedCardTag = 10002;
constexpr int kPlayedCardZ = 1000;
constexpr float kPlayedFade = 0.6f;
constexpr float kPlayedRise = 210.0f;
const char* const kTouchBurst = "touch_card";
// A skill with this marker gets neither pictures nor arrows in showTargetArrows; the arrows belong
// to marker 0.
constexpr unsigned char kNoMarker = 3;

bool fileExists(const std::string& path) { return eng::FileUtils::getInstance()->isFileExist(path); }
// Takes the .csb name that the armature manager also loads by, and looks for the .json next to it:
// "s1001.csb" is found through s1001.csb.json.
bool armatureFileExists(const std::string& file) { return fileExists(file + ".json"); }

// The two moves cancel out, so the node does not drift: bounce(10) lifts it 10 in 0.2 s and lowers
// it 10 in the next 0.2 s. It has no end of its own and runs until the node goes or its actions
// are stopped.
eng::ActionInterval* bounce(float height) {
    return eng::RepeatForever::create(eng::Sequence::create(eng::MoveBy::create(0.2f, eng::Vec2(0, height)),
                                                            eng::MoveBy::create(0.2f, eng::Vec2(0, -height)),
                                                            nullptr));
}

// The hop of the dropped card and its glow: left 100 while up 50 and down again.
eng::FiniteTimeAction* hopLeft() {
    return eng::Spawn::createWithTwoActions(
        eng::MoveBy::create(0.4f, eng::Vec2(-100, 0)),
        eng::Sequence::createWithTwoActions(eng::MoveBy::create(0.2f, eng::Vec2(0, 50)),
                                            eng::MoveBy::create(0.2f, eng::Vec2(0, -50))));
}

// An index beyond the bone's displays changes nothing: with two displays, 0 and 1 switch and 2 is
// ignored. A missing armature or bone is passed over as well.
void showBoneDisplay(eng::Armature* a, const char* bone, int index) {
    eng::Bone* b = a ? a->getBone(bone) : nullptr;
    if (b && static_cast<int>(b->getDisplayCount()) > index) b->changeDisplayWithIndex(index, false);
}

// The picture goes in at display index 0 and is then selected. When the sprite cannot be made, the
// bone keeps the display it has.
void skinBone(eng::Armature* a, const char* bone, const std::string& image) {
    eng::Bone* b = a ? a->getBone(bone) : nullptr;
    if (!b) return;
    if (eng::Sprite* skin = eng::Sprite::create(image)) {
        b->addDisplay(skin, 0);
        b->changeDisplayWithIndex(0, true);
    }
}

// Only a fighter standing idle shows an injury: one that acts (an actor among its own targets)
// or falls plays the movement the battle waits for.
bool showsInjury(const CCharacterData* f) { return f->m_state == RolesActionIdle && !f->isDead(); }

// A missing key, a text and an explicit 0 all come back as 0, so callers cannot tell them apart.
// Fractions are cut towards zero: 12.7 gives 12.
int intOf(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return 0;
    if (it->value.IsInt()) return it->value.GetInt();
    if (it->value.IsNumber()) return static_cast<int>(it->value.GetDouble());
    return 0;
}

float numberOf(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsNumber() ? static_cast<float>(it->value.GetDouble()) : 0.0f;
}

// A number under the key is not turned into text; it gives an empty string, which callers read as
// "not set".
std::string textOf(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}
}  // namespace

// The sighting is recorded even when there is no sound service to play through.
void FightScene::playSound(const std::string& path) {
    if (SoundService* s = SoundService::getInstance()) s->playEffect(path, false);
    m_seen.saw(BattleSightings::Sounds);
}

// The effect is already playing when it is returned, and it removes itself on COMPLETE. Callers
// may still change its tag, depth, scale or callbacks in the same call, as showChanceCard and
// doHit do. Null means nothing was put on the layer.
eng::Armature* FightScene::addArmEffect(const std::string& name, const eng::Vec2& at, float scale, int loop,
                                        int index) {
    eng::ui::Widget* layer = find("cardlayer");
    std::string file = name + ".csb";
    if (!layer || name.empty() || !armatureFileExists(file)) return nullptr;
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    // The file stays loaded after the effect ends, unlike in playOnce, so the next effect of the
    // same name skips the load.
    if (!m->isArmatureFileLoaded(file)) {
        if (!m->addArmatureFileInfo(file)) return nullptr;
        addArmResNames(file);
    }
    eng::Armature* a = eng::Armature::create(name);
    if (!a) return nullptr;
    a->setTag(kEffectTag);
    a->setName(name);
    a->setPosition(at);
    a->setScale(scale);
    layer->addChild(a, kEffectZ);
    // With no fighter passed on, showFrameEffects plays only the sound named in a JSON payload;
    // hits, shakes and flashes in it are skipped.
    a->getAnimation()->setFrameEventCallFunc(
        [this](eng::Bone*, const std::string& payload, int, int) { showFrameEffects(nullptr, payload); });
    a->getAnimation()->setMovementEventCallFunc(
        [](eng::Armature* arm, eng::MovementEventType type, const std::string&) {
            if (type == eng::MovementEventType::COMPLETE) arm->runAction(eng::RemoveSelf::create());
        });
    a->getAnimation()->playWithIndex(index, -1, loop);
    return a;
}

eng::Armature* FightScene::addArmEffect(const CCharacterData* fighter, const std::string& name,
                                        const eng::Vec2& offset, float scale, int loop) {
    eng::Armature* body = armatureOf(fighter);
    if (!body) return nullptr;
    eng::Armature* a = addArmEffect(name, body->getPosition() + offset, scale, loop, 0);
    // Side 1 gets the mirrored picture by a negative x scale. The offset itself is not mirrored: a
    // body at (300, 200) with offset (20, 0) puts the effect at (320, 200) on both sides.
    if (a && fighter->m_side == 1) a->setScaleX(-a->getScaleX());
    return a;
}

void FightScene::addSkillEffect(CCharacterData* fighter, int code, const CSkill* skill) {
    if (!fighter) return;
    const char* armature = BattleEffectRules::effectArmature(code);
    // A bone effect is hung with no buff, so addBuffArm keeps no record of it and sweepBuffs does
    // not take it down. Other codes play as a separate armature over the fighter, and an empty
    // name plays nothing.
    if (BattleEffectRules::isBoneEffect(code))
        addBuffArm(fighter, nullptr, armature, 1);
    else if (armature[0])
        addArmEffect(fighter, armature, eng::Vec2(0, 0), 1.0f, -1);
    if (skill) showSkillBanner(fighter, skill);
}

// Both pointers are used without a test, so the caller must have checked them, as addSkillEffect
// does.
void FightScene::showSkillBanner(CCharacterData* fighter, const CSkill* skill) {
    eng::ui::Widget* layer = find("cardlayer");
    eng::Armature* body = armatureOf(fighter);
    eng::ui::Widget* templ = find(fighter->m_side == 0 ? "Image_jinengbgzuo" : "Image_jinengbgyou");
    if (!layer || !body || !templ) return;
    // A body's tag is kFighterTagBase plus its slot. The result indexes m_slots and m_banners, so
    // a tag outside that range ends here.
    int slot = body->getTag() - kFighterTagBase;
    if (slot < 0 || slot >= kSlots) return;
    eng::ui::Widget* banner = templ->clone();
    if (!banner) return;
    banner->setName("skill_banner");
    banner->setVisible(true);
    if (auto* icon = eng::ui::Helper::seekByName<eng::ui::ImageView*>(banner, "Image_jineng"))
        icon->loadTexture("icon/" + skill->m_image + ".png");
    if (auto* label = eng::ui::Helper::seekByName<eng::ui::Text*>(banner, "Label_12")) {
        label->setString(skill->m_name);
        label->enableShadow(eng::Color4B::BLACK, eng::Size(1, -1));
    }
    float w = banner->getContentSize().width;
    // The count of banners already up for the slot decides the height, so it has to be read before
    // this banner is added to it.
    float y = BattleEffectRules::bannerY(m_slots[slot].y, banner->getContentSize().height, m_banners[slot]);
    // The start lies half a banner beyond the edge: a banner 200 wide starts at x -100 for side 0,
    // and at 1060 for side 1 on a layer 960 wide.
    float outside = fighter->m_side == 0 ? -w / 2 : layer->getContentSize().width + w / 2;
    banner->setPosition(eng::Vec2(outside, y));
    layer->addChild(banner, kBannerZ);
    ++m_banners[slot];
    m_seen.saw(BattleSightings::SkillBanners);
    // Sliding in takes 0.2 s, the stay 2.5 s and sliding out 0.2 s, so the banner holds its place
    // in the slot's count for 2.9 s. The count drops only once it is outside again.
    banner->runAction(eng::Sequence::create(
        eng::MoveTo::create(kBannerIn, eng::Vec2(templ->getPositionX(), y)),
        eng::DelayTime::create(kBannerStay), eng::MoveTo::create(kBannerIn, eng::Vec2(outside, y)),
        eng::CallFunc::create([this, slot] {
            if (m_banners[slot] > 0) --m_banners[slot];
        }),
        eng::RemoveSelf::create(), nullptr));
}

// Can be called again after any change of buffs: sweepBuffs first clears the ended ones, so their
// icons no longer block a new one of the same kind, and buffs already recorded are skipped.
void FightScene::addBuffEffect(CCharacterData* fighter) {
    if (!fighter || !armatureOf(fighter)) return;
    sweepBuffs();
    for (const tw::Ref<CSkillEffect>& b : fighter->getBuffs()) {
        if (!b) continue;
        bool shown = false;
        // Buffs are told apart by object and not by type, so two buffs of one type on a fighter
        // count as two.
        for (const ShownBuff& s : m_shownBuffs) shown = shown || (s.fighter == fighter && s.buff.Get() == b.Get());
        if (shown) continue;
        BattleEffectRules::BuffShow show =
            BattleEffectRules::buffShow(static_cast<int>(b->m_type), b->m_value);
        if (show.icon >= 0) {
            // One icon of a kind per fighter.
            bool same = false;
            for (const ShownBuff& s : m_shownBuffs)
                same = same || (s.fighter == fighter && s.icon && s.icon->getTag() == show.icon);
            // A second buff of the same kind is left unrecorded. When the first one ends,
            // sweepBuffs removes the icon, and the next addBuffEffect call finds the second buff
            // still unrecorded and gives it an icon.
            if (!same) addBuffIcon(fighter, b.Get(), show.icon);
        } else if (show.armature) {
            addBuffArm(fighter, b.Get(), show.armature, 1);
        }
    }
}

// The order is that in which the icons were shown, because entries are appended and erasing keeps
// the rest in order. addBuffIcon uses the number of them to place the next icon.
std::vector<eng::Node*> FightScene::buffIconsOf(const CCharacterData* fighter) const {
    std::vector<eng::Node*> icons;
    for (const ShownBuff& s : m_shownBuffs)
        if (s.fighter == fighter && s.icon) icons.push_back(s.icon);
    return icons;
}

void FightScene::addBuffIcon(CCharacterData* fighter, const CSkillEffect* buff, int iconIndex) {
    eng::ui::Widget* layer = find("cardlayer");
    CHpProgress* bar = hpBarOf(fighter);
    // The index goes straight into g_strIconIds below, so it must be inside the table. A fighter
    // without an HP bar gets no icon, since the bar gives the position.
    if (!layer || !bar || iconIndex < 0 || iconIndex >= kro::kIconIdsCount) return;
    std::string path = std::string("icon/buff/") + g_strIconIds[iconIndex] + ".png";
    if (!fileExists(path)) return;
    eng::Sprite* icon = eng::Sprite::create(path);
    if (!icon) return;
    // Counted before the new icon is recorded: the first icon of a fighter is placed with 0, the
    // second with 1.
    int before = static_cast<int>(buffIconsOf(fighter).size());
    eng::Vec2 at(bar->getPositionX(),
                 BattleEffectRules::buffIconY(bar->getPositionY(), bar->getContentSize().height,
                                              icon->getContentSize().height, before));
    icon->setPosition(at);
    // The tag carries the icon's kind; addBuffEffect compares it to keep to one icon of a kind per
    // fighter.
    icon->setTag(iconIndex);
    icon->setName("buff_icon");
    // The icon starts all but invisible, waits 0.5 s and fades in over 0.2 s, so it is fully seen
    // after 0.7 s, with the burst below starting at once.
    icon->setOpacity(1);
    layer->addChild(icon, fighter->m_seat);
    icon->runAction(
        eng::Sequence::createWithTwoActions(eng::DelayTime::create(0.5f), eng::FadeIn::create(0.2f)));
    // The record is made before the burst is tried, so the early returns further down lose only
    // the burst and the icon can still be swept.
    ShownBuff s;
    s.fighter = fighter;
    s.buff = const_cast<CSkillEffect*>(buff);
    s.icon = icon;
    m_shownBuffs.push_back(s);
    m_seen.saw(BattleSightings::BuffIcons);
    std::string file = std::string(kBuffIconArmature) + ".csb";
    if (!armatureFileExists(file)) return;
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    if (!m->isArmatureFileLoaded(file)) {
        if (!m->addArmatureFileInfo(file)) return;
        addArmResNames(file);
    }
    if (eng::Armature* a = eng::Armature::create(kBuffIconArmature)) {
        a->setPosition(at);
        skinBone(a, "buff", path);
        skinBone(a, "buff11", path);
        a->getAnimation()->setMovementEventCallFunc(
            [](eng::Armature* arm, eng::MovementEventType type, const std::string&) {
                if (type == eng::MovementEventType::COMPLETE) arm->runAction(eng::RemoveSelf::create());
            });
        layer->addChild(a, fighter->m_seat);
        a->getAnimation()->playWithIndex(0, -1, -1);
    }
}

// Hangs the armature inside the fighter's skeleton as a bone under "character", so it moves with
// the body instead of standing on the layer. The bone carries the armature's name.
void FightScene::addBuffArm(CCharacterData* fighter, const CSkillEffect* buff, const std::string& name,
                            int zOrder) {
    eng::Armature* body = armatureOf(fighter);
    std::string file = name + ".csb";
    // The bone's name keeps it single: while the body has a bone of this name, another buff with
    // the same armature adds nothing and gets no record.
    if (!body || name.empty() || !armatureFileExists(file) || body->getBone(name)) return;
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    if (!m->isArmatureFileLoaded(file)) {
        if (!m->addArmatureFileInfo(file)) return;
        addArmResNames(file);
    }
    eng::Bone* bone = KroUI::createBone(name, zOrder);
    if (!bone) return;
    // A bone's display can be an armature of its own, whose movement does not start by itself here
    // and has to be played separately.
    if (auto* child = dynamic_cast<eng::Armature*>(bone->getDisplayRenderNode()))
        child->getAnimation()->playWithIndex(0, -1, 1);
    body->addBone(bone, "character");
    // The same on the fighter's card, which shows during its card movement.
    eng::Bone* onCard = nullptr;
    eng::Armature* card = cardOf(fighter);
    // The card needs a second bone, because a bone belongs to one armature. Without a card or its
    // "character" bone onCard stays null, and sweepBuffs then has nothing to remove there.
    if (card && card->getBone("character") && (onCard = KroUI::createBone(name, zOrder))) {
        if (auto* child = dynamic_cast<eng::Armature*>(onCard->getDisplayRenderNode()))
            child->getAnimation()->playWithIndex(0, -1, 1);
        card->addBone(onCard, "character");
    }
    // Effects from addSkillEffect come without a buff and end here unrecorded, as there is no buff
    // whose end could remove them.
    if (!buff) return;
    ShownBuff s;
    s.fighter = fighter;
    s.buff = const_cast<CSkillEffect*>(buff);
    s.bone = bone;
    s.cardBone = onCard;
    m_shownBuffs.push_back(s);
}

void FightScene::sweepBuffs() {
    // Goes from the back, so erasing shifts only entries already visited: taking out entry 2 of 5
    // moves 3 and 4, which were handled before it.
    for (size_t i = m_shownBuffs.size(); i-- > 0;) {
        ShownBuff& s = m_shownBuffs[i];
        eng::Armature* body = armatureOf(s.fighter);
        bool live = false;
        // Without a body the fighter's buff list is not read and the entry counts as ended, so
        // everything recorded for a fighter no longer shown is cleared.
        if (body)
            for (const tw::Ref<CSkillEffect>& b : s.fighter->getBuffs()) live = live || b.Get() == s.buff.Get();
        if (live) continue;
        // The fighter and the icon flag are copied out first, because s refers into the vector and
        // is no longer valid for this entry after the erase.
        CCharacterData* fighter = s.fighter;
        bool hadIcon = s.icon != nullptr;
        if (s.icon) s.icon->removeFromParent();
        if (s.bone && body) body->removeBone(s.bone, true);
        if (s.cardBone) {
            if (eng::Armature* card = cardOf(fighter)) card->removeBone(s.cardBone, true);
        }
        m_shownBuffs.erase(m_shownBuffs.begin() + static_cast<std::ptrdiff_t>(i));
        // The icons left close up under the bar.
        if (hadIcon) updateBuffIconPosition(fighter);
    }
}

// True means the cut-in is running and m_controller gets onCutInComplete when its movement ends.
// False means no such call will come, so the caller cannot wait for one.
bool FightScene::showSuperSkill(CCharacterData* fighter) {
    std::string file = std::string(kCutInArmature) + ".csb";
    if (!fighter || !armatureFileExists(file)) return false;
    // The layout is created on the first cut-in and kept; later ones get a new armature in the
    // same panel, and the layout is hidden in between.
    if (!m_cutIn) {
        m_cutIn = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kCutInLayout));
        if (!m_cutIn) return false;
        m_cutIn->setName("bishaji");
        addChild(m_cutIn, kCutInZ);
    }
    eng::ui::Widget* panel = find("Panel_bg", m_cutIn);
    if (!panel) return false;
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    if (!m->isArmatureFileLoaded(file)) {
        if (!m->addArmatureFileInfo(file)) return false;
        addArmResNames(file);
    }
    eng::Armature* a = eng::Armature::create(kCutInArmature);
    if (!a) return false;
    a->setTag(kCutInTag);
    a->setName(kCutInArmature);
    a->getAnimation()->setFrameEventCallFunc(
        [this](eng::Bone*, const std::string& payload, int, int) { showFrameEffects(nullptr, payload); });
    a->getAnimation()->setMovementEventCallFunc(
        [this, fighter](eng::Armature* arm, eng::MovementEventType type, const std::string&) {
            // The layout is hidden before the controller is told, so whatever it starts next is
            // not covered. The fighter is held as a plain pointer until then and has to live that
            // long.
            if (type != eng::MovementEventType::COMPLETE) return;
            if (m_cutIn) m_cutIn->setVisible(false);
            arm->runAction(eng::RemoveSelf::create());
            tw::Log("FightScene: the cut-in ends, skill flag %d", kSuperSkillFlag);
            if (m_controller) m_controller->onCutInComplete(fighter);
        });
    panel->addChild(a);
    if (eng::ui::ActionTimeline* t = eng::ui::LayoutReader::createTimeline(kCutInLayout)) {
        m_cutIn->runAction(t);
        t->play("Animation0", false);
    }
    // Side 1 shows the armature as it is drawn and side 0 mirrored; the "s1001-21" bone below also
    // has a display for each side.
    a->setScaleX(fighter->m_side == 1 ? 1.0f : -1.0f);
    a->setPosition(eng::Vec2(panel->getContentSize().width / 2, panel->getContentSize().height / 2));
    m_cutIn->setVisible(true);
    m_seen.saw(BattleSightings::CutIns);
    showBoneDisplay(a, "s1001-21", fighter->m_side == 0 ? 1 : 0);
    char portrait[64];
    // The number is padded to three digits: portrait 7 is bs-skill-p007.png. When the picture is
    // missing, the two bones keep their own displays.
    std::snprintf(portrait, sizeof portrait, "icon/bs-skill/bs-skill-p%03d.png",
                  BattleEffectRules::superSkillPortrait(fighter->m_heroId));
    if (fileExists(portrait)) {
        for (const char* bone : {"cha", "ch"}) {
            eng::Bone* b = a->getBone(bone);
            // Each bone gets its own sprite, since a node can have only one parent. The anchor at
            // the bottom centre makes the portrait stand on the bone's point.
            eng::Sprite* skin = b ? eng::Sprite::create(portrait) : nullptr;
            if (!skin) continue;
            skin->setAnchorPoint(eng::Vec2(0.5f, 0));
            b->addDisplay(skin, 0);
            b->changeDisplayWithIndex(0, true);
        }
    }
    // Started last, when the callbacks and skins are in place, so the first frame already shows
    // the right portrait and no event is missed.
    a->getAnimation()->playWithIndex(0, -1, -1);
    return true;
}

// As with the cut-in, true promises a later onChanceCardComplete, and false means that call will
// not come. An unknown kind has no face and gives false.
bool FightScene::showChanceCard(int kind) {
    const char* face = BattleEffectRules::chanceCardFace(kind);
    eng::ui::Widget* layer = find("cardlayer");
    if (!face || !layer) return false;
    eng::Size size = layer->getContentSize();
    eng::Armature* a = addArmEffect(kChanceCardArmature,
                                    eng::Vec2(size.width * 0.5f, size.height * 0.5f - 100), 1.0f, -1, 0);
    if (!a) return false;
    a->setTag(kChanceCardTag);
    skinBone(a, "bbbbbbb", kChanceCardBack);
    skinBone(a, "aaaaaaa", face);
    // Replaces the callback that addArmEffect set: only "begin" goes to the controller, and sounds
    // named in this armature's events are no longer played. The movement callback is replaced too,
    // to add the report at the end.
    a->getAnimation()->setFrameEventCallFunc([this](eng::Bone*, const std::string& payload, int, int) {
        if (payload == "begin" && m_controller) m_controller->onFrameEvent(nullptr, payload);
    });
    a->getAnimation()->setMovementEventCallFunc(
        [this](eng::Armature* arm, eng::MovementEventType type, const std::string&) {
            if (type != eng::MovementEventType::COMPLETE) return;
            arm->runAction(eng::RemoveSelf::create());
            if (m_controller) m_controller->onChanceCardComplete();
        });
    return true;
}

void FightScene::showChanceCardEffect(CCharacterData* fighter, int kind) {
    if (const char* effect = BattleEffectRules::chanceCardFighterEffect(kind))
        addArmEffect(fighter, effect, eng::Vec2(0, 0), 1.0f, -1);
}

// Both the reaction and the effect come from the skill the attacker is doing at this moment, so a
// call after that skill has ended shows nothing.
void FightScene::playHitEffect(CCharacterData* target, CCharacterData* attacker, hitEffectType kind) {
    const CSkill* skill = attacker ? attacker->getDoingSkill() : nullptr;
    if (!target || !skill) return;
    // The order of the tests matters: play changes the target's movement, so it may run only after
    // the rules and showsInjury have agreed.
    if (BattleEffectRules::hitShowsReaction(kind, skill->m_hitReaction) && showsInjury(target) &&
        play(target, skill->m_hitReaction, IFighterAnimator::LoopOwn))
        m_seen.saw(BattleSightings::Injuries);
    // A skill can hold "0" as its effect name; that means no effect and must not be looked up as a
    // file.
    if (BattleEffectRules::hitShowsEffect(kind, skill->m_hitEffect) && skill->m_hitEffect != "0" &&
        addArmEffect(target, skill->m_hitEffect, eng::Vec2(0, 0), 1.0f, -1))
        m_seen.saw(BattleSightings::HitEffects);
}

void FightScene::onFighterFrameEvent(CCharacterData* fighter, const std::string& payload) {
    if (payload.empty()) return;
    // The rules first: a hit's flags (critical, blocked) are what its marks show.
    if (m_controller) m_controller->onFrameEvent(fighter, payload);
    // A "buff" event concerns the controller alone and has nothing to draw here.
    if (payload == "buff") return;
    showFrameEffects(fighter, payload);
}

// Two kinds of payload are understood: the bare word "snd" and a JSON object. Other text, broken
// JSON and JSON that is not an object are ignored.
void FightScene::showFrameEffects(CCharacterData* fighter, const std::string& payload) {
    if (payload.empty()) return;
    if (payload == "snd") {
        // The bare word means the fighter's own sound: an m_image of "abc" plays sound/abc_2.mp3.
        // Without a fighter there is no name to build, so nothing is played.
        if (fighter) playSound("sound/" + fighter->m_image + "_2.mp3");
        return;
    }
    if (payload[0] != '{') return;
    rapidjson::Document doc;
    doc.Parse(payload.c_str());
    if (doc.HasParseError() || !doc.IsObject()) return;
    std::string sound = textOf(doc, "snd");
    // Without a fighter (an effect armature's event) only the sound plays.
    if (fighter) {
        // A blow attack uses the "eff1" list in place of "eff", but only when the event has one;
        // otherwise it shares the ordinary list.
        const char* key = fighter->m_bBlowAtk && doc.HasMember("eff1") ? "eff1" : "eff";
        auto it = doc.FindMember(key);
        if (it != doc.MemberEnd() && it->value.IsArray()) {
            for (const rapidjson::Value& e : it->value.GetArray()) {
                if (!e.IsObject()) continue;
                std::string type = textOf(e, "type");
                if (type == "hit") {
                    HitEntry hit;
                    hit.injury = textOf(e, "inj");
                    hit.effect = textOf(e, "ef");
                    hit.effectOffset = eng::Vec2(numberOf(e, "efx"), numberOf(e, "efy"));
                    hit.effectScale = numberOf(e, "efs") / 100.0f;
                    hit.screenEffect = textOf(e, "aef");
                    hit.screenAt = eng::Vec2(numberOf(e, "apx"), numberOf(e, "apy"));
                    // "aps" is a percentage, and 0 or a missing key means full size: 80 gives 0.8.
                    // "efs" above has no such default, so an entry that names an effect must carry
                    // its scale.
                    hit.screenScale = intOf(e, "aps") == 0 ? 1.0f : numberOf(e, "aps") / 100.0f;
                    doHit(fighter, hit);
                } else if (type == "shake") {
                    // The payload gives the time in milliseconds: 300 becomes 0.3 s.
                    doShake(numberOf(e, "dt") / 1000.0f, numberOf(e, "x"), numberOf(e, "y"));
                } else if (type == "rotate") {
                    doRotate(numberOf(e, "a"), intOf(e, "r"));
                } else if (type == "flash") {
                    FlashEntry flash;
                    flash.colour = textOf(e, "col");
                    flash.from = intOf(e, "fin");
                    flash.inMs = intOf(e, "in");
                    flash.held = intOf(e, "tin");
                    flash.holdMs = intOf(e, "wt");
                    flash.outMs = intOf(e, "out");
                    flash.to = intOf(e, "tout");
                    doFlash(fighter, flash);
                }
            }
        }
    }
    if (!sound.empty()) playSound("sound/" + sound + ".mp3");
}

// Draws one hit on all of the fighter's targets, and then its screen effect once, however many
// targets there are.
void FightScene::doHit(CCharacterData* fighter, const HitEntry& hit) {
    // The rules counted this hit already: the first one has the counter at 1.
    bool first = fighter->m_extraBytes[0] <= 1;
    for (CCharacterData* t : fighter->m_targets) {
        eng::Armature* body = armatureOf(t);
        if (!body) continue;
        // Only the first hit of a skill shows a mark. A hit both critical and blocked gets the
        // critical one. With the body at (400, 200) that mark stands at (480, 350) and the block
        // mark at (320, 350).
        if (first && t->m_bHit && (t->m_bCritical || t->m_bBlocked)) {
            bool critical = t->m_bCritical;
            if (eng::Armature* mark =
                    addArmEffect(kHurtView, body->getPosition() + eng::Vec2(critical ? 80.0f : -80.0f, 150),
                                 1.0f, -1, critical ? kHurtViewCritical : kHurtViewBlock)) {
                // addArmEffect puts everything at depth 203, so the mark is raised afterwards to
                // lie over the other effects.
                mark->setLocalZOrder(kHurtViewZ);
                m_seen.saw(critical ? BattleSightings::CriticalMarks : BattleSightings::BlockMarks);
            }
        }
        // A blocked target parries the first hit (the rules played it) and shows nothing else.
        if (first && t->m_bBlocked) continue;
        if (!hit.injury.empty() && showsInjury(t) && play(t, hit.injury, IFighterAnimator::LoopOwn))
            m_seen.saw(BattleSightings::Injuries);
        if (!hit.effect.empty() && addArmEffect(t, hit.effect, hit.effectOffset, hit.effectScale, -1))
            m_seen.saw(BattleSightings::HitEffects);
    }
    eng::ui::Widget* layer = find("cardlayer");
    if (hit.screenEffect.empty() || !layer) return;
    eng::Size size = layer->getContentSize();
    // The place is given in percent from the top left, while the layer counts y from the bottom:
    // on a 960 by 640 layer (50, 25) becomes x 480 and y 75 * 640 / 100 = 480.
    eng::Vec2 at(hit.screenAt.x * size.width / 100, (100 - hit.screenAt.y) * size.height / 100);
    if (eng::Armature* a = addArmEffect(hit.screenEffect, at, hit.screenScale, -1, 0)) {
        a->setLocalZOrder(kScreenEffectZ);
        if (fighter->m_side == 1) a->setScaleX(-hit.screenScale);
        m_seen.saw(BattleSightings::HitEffects);
    }
}

void FightScene::doShake(float seconds, float x, float y) {
    playSound("sound/s0002.mp3");
    // A new shake replaces a running one. The old end callback goes with it, so it is the new
    // shake's onShakeEnd that brings the scene back.
    stopActionByTag(kShakeTag);
    eng::Action* shake = eng::Sequence::createWithTwoActions(ShakeAction::create(seconds, x, y),
                                                             eng::CallFunc::create([this] { onShakeEnd(); }));
    if (!shake) return;
    shake->setTag(kShakeTag);
    runAction(shake);
    m_seen.saw(BattleSightings::Shakes);
}

// The scene's place at rest is (0, 0); setting it outright removes whatever offset the shake left.
void FightScene::onShakeEnd() { setPosition(eng::Vec2(0, 0)); }

void FightScene::doRotate(float angle, int swings) {
    eng::ui::Widget* bg = find("Image_7");
    if (!bg) return;
    // Counts outside 1 to 4 fall back to a single swing, which also keeps the division below away
    // from zero.
    int n = swings < 1 || swings > 4 ? 1 : swings;
    eng::Vector<eng::FiniteTimeAction*> steps;
    // Each swing is smaller than the last and ends upright. An angle of 6 with 2 swings turns to
    // 6, -4.8 and 0, then to 3, -2.4 and 0. One swing takes 0.13 s.
    for (int k = n; k >= 1; --k) {
        float a = angle * static_cast<float>(k) / static_cast<float>(n);
        steps.pushBack(eng::RotateTo::create(0.05f, a));
        steps.pushBack(eng::RotateTo::create(0.05f, -0.8f * a));
        steps.pushBack(eng::RotateTo::create(0.03f, 0));
    }
    bg->runAction(eng::Sequence::create(steps));
    m_seen.saw(BattleSightings::Rotations);
}

// Covers the screen with a colour that fades from one opacity to a held one and on to a last one.
// The fighter must not be null, since its targets are read.
void FightScene::doFlash(CCharacterData* fighter, const FlashEntry& entry) {
    eng::ui::Widget* layer = find("cardlayer");
    if (!layer || entry.colour.empty()) return;
    // The colour is packed with red on top, and the casts keep the low 8 bits of each shift:
    // 0xFF8000 gives 255, 128 and 0.
    unsigned rgb = KroUI::getStringColor(entry.colour.c_str());
    eng::Size size = m_root->getContentSize();
    eng::LayerColor* flash =
        eng::LayerColor::create(eng::Color4B(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                             static_cast<uint8_t>(rgb), 255),
                                size.width * 2, size.height * 2);
    if (!flash) return;
    flash->setTag(kFlashTag);
    flash->setName("flash");
    // The sheet has twice the root's width and height and starts half a layer to the left and
    // below. With root and layer of equal size, half a screen is spare on each side, so a shake
    // does not bare an edge.
    flash->setPosition(
        eng::Vec2(-0.5f * layer->getContentSize().width, -0.5f * layer->getContentSize().height));
    flash->setOpacity(static_cast<uint8_t>(entry.from));
    layer->addChild(flash, kFlashZ);
    // The whole card layer is raised among its siblings for the time of the flash; the callback at
    // the end puts it back to 1.
    layer->setLocalZOrder(kFlashZ);
    // The fighter and its targets stay above the flash while it lasts.
    std::vector<CCharacterData*> lifted(1, fighter);
    for (CCharacterData* t : fighter->m_targets) lifted.push_back(t);
    // The remainder keeps repeated lifts from adding up: depth 5 becomes 105, and 105 stays 105 if
    // lifted again. At the end 105 % 100 gives 5 back.
    for (CCharacterData* f : lifted)
        if (eng::Armature* body = armatureOf(f)) setZOrder(f, body->getLocalZOrder() % kFlashZ + kFlashZ);
    // The two fades last at least 0.001 s even if the entry gives 0; the hold between them may be
    // 0.
    auto seconds = [](int ms, bool shortest) {
        return shortest && ms < 2 ? 0.001f : static_cast<float>(ms) / 1000.0f;
    };
    // The middle step fades to the opacity already reached, so it works as a wait. The list of
    // lifted fighters is copied into the callback, so the same ones are lowered even if the
    // targets change meanwhile, and each body is looked up again in case it is gone.
    flash->runAction(eng::Sequence::create(
        eng::FadeTo::create(seconds(entry.inMs, true), static_cast<uint8_t>(entry.held)),
        eng::FadeTo::create(seconds(entry.holdMs, false), static_cast<uint8_t>(entry.held)),
        eng::FadeTo::create(seconds(entry.outMs, true), static_cast<uint8_t>(entry.to)),
        eng::CallFunc::create([this, layer, lifted] {
            layer->setLocalZOrder(1);
            for (CCharacterData* f : lifted)
                if (eng::Armature* body = armatureOf(f)) setZOrder(f, body->getLocalZOrder() % kFlashZ);
        }),
        eng::RemoveSelf::create(), nullptr));
    m_seen.saw(BattleSightings::Flashes);
}

// Lays a separate touch area over the fighter. The fighter is used without a test, whereas a
// missing layer or armature ends the call.
void FightScene::addStatusTip(CCharacterData* fighter, eng::Armature* armature) {
    eng::ui::Widget* layer = find("cardlayer");
    if (!layer || !armature) return;
    eng::ui::Widget* touch = eng::ui::Widget::create();
    touch->setName("touch" + std::to_string(armature->getTag() - kFighterTagBase));
    touch->setContentSize(eng::Size(160, 200));
    touch->setPosition(armature->getPosition());
    touch->setTouchEnabled(true);
    // Touches on the area are passed on, so it does not take them from what lies beneath.
    touch->setSwallowTouches(false);
    layer->addChild(touch, fighter->m_seat + 1);
    // The panel is made by a callback and not now, so it lists the buffs the fighter has when the
    // tip is asked for.
    TouchTip* tip = TouchTip::create(
        touch, [this, fighter](eng::ui::Widget*, unsigned) { return makeStatusTip(fighter); }, 0);
    if (tip) m_statusTips.emplace_back(tip);
    // The display keeps the touch area, so that it can be reached from the fighter later.
    for (Display& d : m_displays)
        if (d.fighter == fighter) d.touch = touch;
}

// Fills the layout with name, job and one line per buff. Null means the layout could not be made;
// without a fighter the panel comes back unfilled.
eng::Node* FightScene::makeStatusTip(CCharacterData* fighter) {
    auto* panel = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kStatusTipLayout));
    if (!panel || !fighter) return panel;
    panel->setName("status_tip");
    for (const char* name : {"Image_1", "Image_2", "Image_3"})
        if (eng::ui::Widget* w = find(name, panel)) w->setLocalZOrder(static_cast<int>(kTipTemplateZ));
    int role = fighter->m_role;
    char path[48];
    if (auto* name = eng::ui::Helper::seekByName<eng::ui::Text*>(panel, "Label_name"))
        name->setString(fighter->m_name);
    std::snprintf(path, sizeof path, "touxiang/job-s%d.png", role);
    if (auto* job = eng::ui::Helper::seekByName<eng::ui::ImageView*>(panel, "Image_job2_0"))
        job->loadTexture(path);
    if (auto* lang = eng::ui::Helper::seekByName<eng::ui::Text*>(panel, "Label_lang"))
        lang->setString(FighterStatusLines::jobName(role));
    int icons[3];
    FighterStatusLines::jobIcons(role, icons);
    for (int k = 0; k < 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Image_job%d", k + 1);
        std::snprintf(path, sizeof path, "touxiang/job-s%d.png", icons[k]);
        if (auto* img = eng::ui::Helper::seekByName<eng::ui::ImageView*>(panel, name)) img->loadTexture(path);
    }
    eng::ui::Widget* templ = find("Image_zhuangtai", panel);
    int lines = 0;
    if (templ && templ->getParent()) {
        eng::Node* parent = templ->getParent();
        eng::Vec2 at = templ->getPosition();
        float h = templ->getContentSize().height;
        // The template leaves the panel so that it does not show as a line itself. The retain
        // keeps it alive for cloning after its parent lets go, and must be matched by the release
        // after the loop.
        templ->retain();
        templ->removeFromParent();
        std::vector<const CSkillEffect*> buffs;
        for (const tw::Ref<CSkillEffect>& b : fighter->getBuffs()) buffs.push_back(b.Get());
        for (const FighterStatusLines::Line& l : FighterStatusLines::lines(buffs)) {
            std::string icon = "icon/buff/" + l.icon + ".png";
            // A buff whose icon is not in the package gives no line.
            if (!fileExists(icon)) continue;
            eng::ui::Widget* line = templ->clone();
            if (!line) continue;
            line->setName("line" + std::to_string(lines));
            line->setVisible(true);
            // Lines go downwards by the template's height: with a height of 30 and a start at 200
            // they lie at 200, 170 and 140. Only lines really shown are counted, so a skipped buff
            // leaves no gap.
            line->setPosition(eng::Vec2(at.x, at.y - static_cast<float>(lines) * h));
            parent->addChild(line);
            if (eng::ui::Widget* img = find("Image_buff", line)) {
                if (eng::Sprite* s = eng::Sprite::create(icon)) {
                    s->setPosition(
                        eng::Vec2(img->getContentSize().width / 2, img->getContentSize().height / 2));
                    img->addChild(s);
                }
            }
            if (auto* text = eng::ui::Helper::seekByName<eng::ui::Text*>(line, "Label_buff"))
                text->setString(l.text);
            ++lines;
        }
        templ->release();
        // The boxes have room for two lines and grow by one line height for each further one: 3
        // lines add one height, 5 lines add three.
        if (lines >= 3) {
            for (const char* name : {"Image_3", "Image_4"})
                if (eng::ui::Widget* w = find(name, panel)) {
                    eng::Size s = w->getContentSize();
                    w->setContentSize(eng::Size(s.width, s.height + static_cast<float>(lines - 2) * h));
                }
        }
    }
    // The tip opens to the side facing the middle: left of a side 1 fighter and right of the
    // others. For side 1 Image_4 is mirrored as well and shifted by 51 to suit.
    if (fighter->m_side == 1) {
        if (eng::ui::Widget* w = find("Image_4", panel)) {
            w->setScaleX(-1.0f);
            w->setPositionX(w->getPositionX() + 51);
        }
        panel->setPosition(eng::Vec2(-200, -223));
    } else {
        panel->setPosition(eng::Vec2(200, -223));
    }
    return panel;
}

// The answer is whether the collect button is in the scene now, so true means a tap can follow and
// false means there is nothing to tap.
bool FightScene::showCardUnlock(unsigned cardId) {
    addGetCardEff(static_cast<int>(cardId));
    return find("Button_getCard") != nullptr;
}

void FightScene::addGetCardEff(int cardId) {
    eng::ui::Widget* layer = find("cardlayer");
    if (!layer || !m_controller) return;
    // The slot is held to 0 to 2 before it is used: -1 becomes 0 and 5 becomes 2, so only entries
    // 3 to 5 of m_slots are read.
    int k = std::min(std::max(m_controller->lastKilledSlot(), 0), 2);
    // The slots are in the card layer's space but the card goes under m_root, so the point is
    // taken through world space.
    eng::Vec2 p = m_root->convertToNodeSpace(layer->convertToWorldSpace(m_slots[3 + k]));
    CActionCardSprite* card = CActionCardSprite::create(cardId);
    if (!card) return;
    card->setName("get_card");
    card->setPosition(p);
    card->setScale(0.7f);
    m_root->addChild(card, kGetCardZ);
    card->runAction(hopLeft());
    eng::ui::Widget* button = eng::ui::Widget::create();
    button->setName("Button_getCard");
    button->setTouchEnabled(true);
    // The size is that of the unscaled card, so the touch area reaches somewhat beyond the
    // picture, which is drawn at 0.7.
    button->setContentSize(card->getContentSize());
    button->setPosition(p);
    m_root->addChild(button, kGetCardButtonZ);
    // The button skips the hop but makes the same shift of -100 in 0.4 s, so it ends where the
    // card lands.
    button->runAction(eng::MoveBy::create(0.4f, eng::Vec2(-100, 0)));
    if (eng::Sprite* arrow = eng::Sprite::create(kMapArrow)) {
        arrow->setPosition(eng::Vec2(card->getContentSize().width / 2, card->getContentSize().height));
        button->addChild(arrow);
        arrow->runAction(bounce(10));
    }
    eng::Armature* glow = nullptr;
    std::string glowFile = std::string(kCollectGlow) + ".csb";
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    if (armatureFileExists(glowFile) &&
        (m->isArmatureFileLoaded(glowFile) || m->addArmatureFileInfo(glowFile))) {
        addArmResNames(glowFile);
        glow = eng::Armature::create(kCollectGlow);
        if (glow) {
            glow->setPosition(p);
            glow->setScale(0.7f);
            m_root->addChild(glow, kGetCardGlowZ);
            glow->getAnimation()->playWithIndex(0, -1, 1);
            glow->runAction(hopLeft());
        }
    }
    button->addTouchEventListener([this, card, glow](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
        if (type != eng::ui::Widget::TouchEventType::ENDED) return;
        auto* w = static_cast<eng::ui::Widget*>(sender);
        // Being hidden marks the card as taken. A second tap must not get further, because the
        // glow is removed and the card handed over only once.
        if (!w->isVisible()) return;
        w->setVisible(false);
        w->setTouchEnabled(false);
        if (glow) glow->removeFromParent();
        onClickGetCard(card);
    });
}

// Flies the card to the middle with a burst and opens the reward. A node that is not an action
// card is ignored.
void FightScene::onClickGetCard(eng::Node* card) {
    auto* sprite = dynamic_cast<CActionCardSprite*>(card);
    if (!sprite) return;
    int cardId = sprite->cardId();
    // Takes the card's number by value, because the card itself may be gone by the time the reward
    // opens.
    auto open = [this, cardId] {
        const BattlePopups& popups = BattlePopups::installed();
        if (!popups.cardReward) {
            // Without the reward popup the battle goes on to its victory pose.
            if (m_controller && m_controller->mainState() == StateCardUnlock)
                m_controller->onCardRewardClosed();
            return;
        }
        openPopup("card reward", [this, &popups, cardId](FightController& c) {
            PopBox* box = popups.cardReward(c, cardId);
            if (box) putRewardCard(box, cardId);
            return box;
        });
    };
    eng::Vec2 centre(m_root->getContentSize().width * 0.5f, m_root->getContentSize().height * 0.58f);
    // The flight takes 0.7 s, the wait 0.1 s and the fade 0.1 s, together the 0.9 s after which
    // the card is removed when there is no burst.
    card->runAction(eng::Sequence::create(
        eng::Spawn::createWithTwoActions(eng::ScaleTo::create(0.7f, 1.8f), eng::MoveTo::create(0.7f, centre)),
        eng::DelayTime::create(0.1f), eng::FadeOut::create(0.1f), nullptr));
    std::string file = std::string(kCollectBurst) + ".csb";
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    eng::Armature* burst = nullptr;
    if (armatureFileExists(file) && (m->isArmatureFileLoaded(file) || m->addArmatureFileInfo(file))) {
        addArmResNames(file);
        burst = eng::Armature::create(kCollectBurst);
    }
    // Without the burst there is no event to wait for: the reward opens at once and the card
    // removes itself by time.
    if (!burst) {
        card->runAction(
            eng::Sequence::createWithTwoActions(eng::DelayTime::create(0.9f), eng::RemoveSelf::create()));
        open();
        return;
    }
    burst->setTag(kCollectTag);
    burst->setName(kCollectBurst);
    burst->setPosition(card->getPosition());
    // Both callbacks hold their own copy of openOnce, so the flag is shared between them; a plain
    // captured bool would let the frame and the end each open the reward.
    auto opened = std::make_shared<bool>(false);
    auto openOnce = [open, opened] {
        if (*opened) return;
        *opened = true;
        open();
    };
    // The reward opens on the burst's "addbg" frame, or at its end when it has none.
    burst->getAnimation()->setFrameEventCallFunc(
        [openOnce](eng::Bone*, const std::string& payload, int, int) {
            if (payload == "addbg") openOnce();
        });
    burst->getAnimation()->setMovementEventCallFunc(
        [openOnce, card](eng::Armature* arm, eng::MovementEventType type, const std::string&) {
            if (type != eng::MovementEventType::COMPLETE) return;
            openOnce();
            // With a burst the card has no removal of its own, so the end of the burst takes it
            // away.
            card->runAction(eng::RemoveSelf::create());
            arm->runAction(eng::RemoveSelf::create());
        });
    m_root->addChild(burst, kGetCardGlowZ);
    burst->getAnimation()->playWithIndex(0, -1, 0);
    burst->runAction(eng::Spawn::createWithTwoActions(eng::ScaleTo::create(0.7f, 1.0f),
                                                      eng::MoveTo::create(0.7f, centre)));
}

// Needs an Image_card widget in the box; without it the popup simply stays without the card.
void FightScene::putRewardCard(eng::Node* box, int cardId) {
    eng::ui::Widget* frame = find("Image_card", box);
    CActionCardSprite* card = frame ? CActionCardSprite::create(cardId) : nullptr;
    if (!card) return;
    card->setName("reward_card");
    card->setPosition(eng::Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));
    frame->addChild(card);
}

// Marks what the chosen card would hit, and only in side 0's turn. New marks are added to
// m_targetMarks without clearing it, so clearTargetArrows has to run between two aims.
void FightScene::showTargetArrows(const CActionCardSprite* card) {
    eng::ui::Widget* layer = find("cardlayer");
    CCharacterData* actor = m_controller ? m_controller->actor() : nullptr;
    const CSkill* skill = card ? CSkill::getSkill(card->cardId()) : nullptr;
    if (!layer || !actor || !skill || m_controller->currentSide() != 0) return;
    eng::Armature* from = armatureOf(actor);
    if (!from) return;
    // A card that hands the turn to the actor's own skill aims as that skill does.
    tw::Ref<CSkill> open;
    for (const tw::Ref<CSkillEffect>& e : skill->m_effects)
        if (e && e->m_type == kOwnSkillEffect) {
            // The reference is declared outside the loop because skill points at what it holds
            // until the end of the method. The actor may have no open skill, which the test below
            // the loop catches.
            open = actor->getOpenSkill(0);
            skill = open.Get();
            break;
        }
    if (!skill || skill->m_targetMarker == kNoMarker || skill->m_targetType == 3 || skill->m_targetType == 4)
        return;
    std::vector<CCharacterData*> targets;
    TargetSelector::Battle where{m_controller->teams(), m_controller->currentSide(), actor};
    TargetSelector::getTargets(where, actor, skill->m_targetType, targets, nullptr);
    for (CCharacterData* t : targets) {
        eng::Armature* body = armatureOf(t);
        if (!body) continue;
        // A marker with a picture puts it over every target, 150 above the body, and needs no
        // arrow. Only marker 0 goes on to the arrows, and those point at side 1 alone.
        if (const char* image = BattleEffectRules::markerImage(skill->m_targetMarker)) {
            if (eng::Sprite* mark = eng::Sprite::create(image)) {
                mark->setName("target_mark");
                mark->setPosition(body->getPosition() + eng::Vec2(0, 150));
                layer->addChild(mark, kMarkerZ);
                mark->runAction(bounce(10));
                m_targetMarks.push_back(mark);
            }
            continue;
        }
        if (skill->m_targetMarker != 0 || t->m_side != 1) continue;
        const char* name =
            battlenames::g_strArrowNames[BattleEffectRules::arrowIndex(actor->m_seat, t->m_seat)];
        std::string file = std::string("effect/") + name + ".csb";
        eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
        if (!armatureFileExists(file) || (!m->isArmatureFileLoaded(file) && !m->addArmatureFileInfo(file)))
            continue;
        eng::Armature* arrow = eng::Armature::create(name);
        if (!arrow) continue;
        // The angle is cut to whole degrees, and the start shift depends on the result: 0.6 counts
        // as 0 and moves the arrow 40 to the left, any other whole angle 20.
        int angle = static_cast<int>(Tools::getAngleWithPoint(from->getPositionX(), from->getPositionY(),
                                                              body->getPositionX(), body->getPositionY()));
        arrow->setTag(kArrowTag);
        arrow->setName("target_arrow");
        arrow->setRotation(static_cast<float>(angle));
        arrow->setPosition(from->getPosition() + eng::Vec2(angle != 0 ? -20.0f : -40.0f, 30));
        layer->addChild(arrow);
        arrow->getAnimation()->playWithIndex(0, -1, -1);
        m_targetMarks.push_back(arrow);
    }
}

// Pictures go at once, while arrows fade for 0.3 s and then remove themselves. The list is emptied
// right away, so a fading arrow is not touched again by a later call.
void FightScene::clearTargetArrows() {
    for (eng::Node* n : m_targetMarks) {
        // Ends the endless bounce and any fade under way before the removal starts.
        n->stopAllActions();
        if (n->getTag() == kArrowTag)
            n->runAction(
                eng::Sequence::createWithTwoActions(eng::FadeOut::create(0.3f), eng::RemoveSelf::create()));
        else
            n->removeFromParent();
    }
    m_targetMarks.clear();
}

// Animates a copy, so the real card in the strip is free to change meanwhile. The previous card's
// effect is stopped first.
void FightScene::addCardEffect(CActionCardSprite* card) {
    stopActionCardEffect();
    if (!card || !m_stripContainer || !card->getTexture()) return;
    eng::Sprite* copy = eng::Sprite::createWithTexture(card->getTexture(), card->getTextureRect());
    if (!copy) return;
    copy->setName("played_card");
    copy->setPosition(card->getPosition());
    copy->setScale(card->getScale());
    copy->setRotation(card->getRotation());
    // The face is cloned as well and given its own fade, which starts at once and takes 0.6 s,
    // while the copy beneath it fades later.
    eng::ui::Widget* face = card->face() ? card->face()->clone() : nullptr;
    if (face) {
        face->setTag(kPlayedFaceTag);
        face->setPosition(card->face()->getPosition());
        copy->addChild(face, 2);
        face->runAction(eng::FadeOut::create(kPlayedFade));
    }
    m_stripContainer->addChild(copy, kPlayedCardZ);
    // The burst is built once and stays in the strip, hidden between uses. If its file is missing,
    // this is tried again on the next card.
    if (!m_touchBurst) {
        std::string file = std::string(kTouchBurst) + ".csb";
        eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
        if (armatureFileExists("effect/" + file) &&
            (m->isArmatureFileLoaded("effect/" + file) || m->addArmatureFileInfo("effect/" + file)))
            m_touchBurst = eng::Armature::create(kTouchBurst);
        if (m_touchBurst) {
            m_touchBurst->setTag(kPlayedCardTag);
            m_touchBurst->setName(kTouchBurst);
            m_touchBurst->setVisible(false);
            m_stripContainer->addChild(m_touchBurst, kPlayedCardZ + 1);
            m_touchBurst->getAnimation()->setMovementEventCallFunc(
                [](eng::Armature* arm, eng::MovementEventType type, const std::string&) {
                    if (type != eng::MovementEventType::COMPLETE) return;
                    arm->setVisible(false);
                    // The burst's user data points to the copy it carries, which the strip owns as
                    // its parent. Clearing it afterwards keeps the next run from removing a node
                    // that is gone.
                    if (auto* carried = static_cast<eng::Node*>(arm->getUserData()))
                        carried->removeFromParent();
                    arm->setUserData(nullptr);
                });
        }
    }
    if (m_playedByTouch && m_touchBurst) {
        // A lifted card bursts where it was let go and fades.
        m_playedByTouch = false;
        // A burst started again before its end would lose track of the earlier copy, so that copy
        // is removed now.
        if (auto* previous = static_cast<eng::Node*>(m_touchBurst->getUserData()))
            previous->removeFromParent();
        m_touchBurst->setUserData(copy);
        m_touchBurst->setPosition(card->getPosition());
        m_touchBurst->setVisible(true);
        m_touchBurst->getAnimation()->playWithIndex(0, -1, 0);
        // The copy waits 0.2 s and fades for 0.6 s but does not remove itself; that is left to the
        // end of the burst's movement.
        copy->runAction(eng::Sequence::createWithTwoActions(eng::DelayTime::create(0.2f),
                                                            eng::FadeOut::create(kPlayedFade)));
        return;
    }
    // Also reached by a touched card when there is no burst; the flag is cleared so it does not
    // carry over to the next card.
    m_playedByTouch = false;
    // A card the battle chose rises and fades.
    copy->setTag(kPlayedCardTag);
    // The rise of 210 takes 0.6 s and slows towards its end, and the fade follows for another 0.6
    // s, so the copy is gone after 1.2 s.
    copy->runAction(eng::Sequence::create(
        eng::EaseSineOut::create(eng::MoveBy::create(kPlayedFade, eng::Vec2(0, kPlayedRise))),
        eng::FadeOut::create(kPlayedFade), eng::RemoveSelf::create(), nullptr));
}
