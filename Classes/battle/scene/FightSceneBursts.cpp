// The HUD's bursts: the round banner of each wave, the action-point bursts on the bar's blocks,
// the guide hint over the centre card, and the automatic-play box shown as the battle says.
#include <cstdio>

#include "Classes/battle/scene/CActionCardSprite.h"
#include "Classes/battle/scene/FightScene.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/resources/FileUtils.h"

namespace {
const char* const kRoundBanner = "ui_round_fight";
const char* const kRoundBannerBone = "123123";
constexpr int kRoundBanners = 3;  // the bone's displays: the first three waves
constexpr int kRoundBannerZ = 9000;
const char* const kActionBurst = "ui_xingdongli_1";
const char* const kActionBurstBone = "ui_xingdongli_1b";
constexpr int kBurstTag = 10000;
const char* const kGuideHintFile = "publish/ui_effect/ui_guide.csb";
const char* const kGuideHint = "ui_guide";
constexpr int kGuideHintMovement = 1;
constexpr float kGuideHintHeight = 300;
constexpr int kGuideHintZ = 2000;
}  // namespace

// Hands back the armature attached to the parent but not yet playing, so the caller can pick bone
// displays first and must then start a movement. Without a COMPLETE event nothing here removes it
// or unloads its file. A null result means no node was added.
eng::Armature* FightScene::playOnce(const std::string& name, eng::Node* parent, const eng::Vec2& at, int z) {
    std::string file = name + ".csb";
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    // The file is looked for under one name and loaded under another: for "ui_round_fight" the
    // test asks for ui_round_fight.csb.json, while the manager loads ui_round_fight.csb.
    if (!parent || !eng::FileUtils::getInstance()->isFileExist(file + ".json")) return nullptr;
    if (!m->isArmatureFileLoaded(file) && !m->addArmatureFileInfo(file)) return nullptr;
    eng::Armature* a = eng::Armature::create(name);
    if (!a) return nullptr;
    a->setName(name);
    a->setPosition(at);
    parent->addChild(a, z);
    // It goes with its file when its movement ends (each armature keeps its own copy of the data).
    a->getAnimation()->setMovementEventCallFunc(
        [file](eng::Armature* arm, eng::MovementEventType type, const std::string&) {
            if (type != eng::MovementEventType::COMPLETE) return;
            // Removal goes through an action, so the armature leaves on a later step and not from
            // inside its own animation callback.
            arm->runAction(eng::RemoveSelf::create());
            eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
        });
    return a;
}

void FightScene::showRoundBanner(int wave) {
    if (!m_root) return;
    eng::Size size = m_root->getContentSize();
    eng::Armature* a =
        playOnce(kRoundBanner, m_root, eng::Vec2(size.width / 2, size.height / 2), kRoundBannerZ);
    if (!a) return;
    // Waves count from 0 here: 0, 1 and 2 choose a display, while wave 3 keeps the banner's own
    // one.
    if (wave >= 0 && wave < kRoundBanners) changeCardBg(a, kRoundBannerBone, wave);
    a->getAnimation()->playWithIndex(0, -1, 0);
    m_seen.saw(BattleSightings::RoundBanners);
}

// The burst belongs on the block of the last point: a value of 3 gives index 2, the third block. A
// value of 0 gives -1, which addActionEffect turns away, so only the bar is refreshed.
void FightScene::showActionPoint(int side, int value) {
    setActionPower();
    addActionEffect(side, value - 1);
}

void FightScene::addActionEffect(int side, int index) {
    eng::ui::Widget* text = findPath("myenergy", "text");
    if (!text || index < 0 || index >= kEnergyBlocks) return;
    char name[24];
    // Names count from 1 and the other side has a suffix: index 2 is energyblock3 for side 0 and
    // energyblock3_0 for side 1.
    std::snprintf(name, sizeof name, side == 0 ? "energyblock%d" : "energyblock%d_0", index + 1);
    eng::ui::Widget* block = find(name, text);
    if (!block) return;
    // The burst becomes a child of text and takes the block's position unchanged, so the two meet
    // only while the block lies directly under text.
    eng::Armature* a = playOnce(kActionBurst, text, block->getPosition(), 0);
    if (!a) return;
    a->setTag(kBurstTag);
    changeCardBg(a, kActionBurstBone, side == 0 ? 0 : 1);
    a->getAnimation()->playWithIndex(0, -1, -1);
    m_seen.saw(BattleSightings::ActionBursts);
}

// The hint is built on the first show and kept; hiding only switches its visibility.
void FightScene::showGuideHint(bool shown) {
    if (!shown) {
        if (m_guideHint) m_guideHint->setVisible(false);
        return;
    }
    CActionCardSprite* centre = centreCard();
    if (!centre || !m_stripContainer) return;
    if (!m_guideHint) {
        eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
        if (!eng::FileUtils::getInstance()->isFileExist(std::string(kGuideHintFile) + ".json")) return;
        if (!m->isArmatureFileLoaded(kGuideHintFile)) {
            if (!m->addArmatureFileInfo(kGuideHintFile)) return;
            addArmResNames(kGuideHintFile);
        }
        m_guideHint = eng::Armature::create(kGuideHint);
        if (!m_guideHint) return;
        m_guideHint->setName("guide_hint");
        m_stripContainer->addChild(m_guideHint, kGuideHintZ);
    }
    // The centre card can differ between shows, so the place is taken anew and the movement
    // restarted each time.
    m_guideHint->setPosition(eng::Vec2(centre->getPositionX(), kGuideHintHeight));
    m_guideHint->setVisible(true);
    m_guideHint->getAnimation()->playWithIndex(kGuideHintMovement, -1, 1);
}

void FightScene::showAutoFight(bool on) {
    if (m_autoBox) m_autoBox->setSelected(on);
}
