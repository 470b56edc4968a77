/*
 * Builds the level-up popup from the player's cached level and energy and the number of levels
 * gained, then plays its effects once the popup has finished entering. LevelUpSummary turns those
 * inputs into before and after numbers, which init writes into the layout's labels. The guide is
 * suspended at the end of the entry transition, not in init, and the destructor lifts the
 * suspension only if this popup set it.
 */
#include "Classes/city/PlayerUpgradeLevelPopBox.h"

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/city/LevelUpSummary.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/LayoutReader.h"

PlayerUpgradeLevelPopBox* PlayerUpgradeLevelPopBox::create(unsigned levelsGained) {
    auto* box = new PlayerUpgradeLevelPopBox();
    // A failed box has not been autoreleased yet, so it is deleted directly; its destructor finds
    // m_suspendTaken still false and leaves the guide alone.
    if (!box->init(levelsGained)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

PlayerUpgradeLevelPopBox::~PlayerUpgradeLevelPopBox() {
    UiGuide* guide = UiGuide::get();
    // With m_savedSuspend true the guide was already suspended before this popup, and clearing the
    // flag here would end that suspension early.
    if (guide && m_suspendManaged && m_suspendTaken && !m_savedSuspend) guide->setSuspend(false);
}

bool PlayerUpgradeLevelPopBox::init(unsigned levelsGained) {
    if (!PopBox::init()) return false;
    m_savedSuspend = false;
    m_suspendManaged = true;
    m_levelsGained = levelsGained;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // 45 degrees a second, repeated, gives a full turn every 8 seconds.
    if (eng::ui::Widget* light = CityWidgets::seek(m_root, "Image_light"))
        light->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 45.0f)));
    PlayerDatas* p = PlayerDatas::getInstance();
    // Without player data the summary starts from level 0 and energy 0 instead of failing.
    const LevelUpSummary::Numbers n =
        LevelUpSummary::summarize(p ? p->m_level : 0, levelsGained, p ? p->m_energy : 0);
    const struct {
        const char* label;
        unsigned value;
    } kLabels[] = {{"BitmapLabel_lv_1", n.levelBefore},
                   {"BitmapLabel_lv_2", n.levelAfter},
                   {"BitmapLabel_energy_1", n.energyBefore},
                   {"BitmapLabel_energy_2", n.energyAfter},
                   {"BitmapLabel_energy_max_1", n.energyMaxBefore},
                   {"BitmapLabel_energy_max_2", n.energyMaxAfter},
                   {"BitmapLabel_lv_max_1", n.capBefore},
                   {"BitmapLabel_lv_max_2", n.capAfter}};
    for (const auto& l : kLabels) CityWidgets::setNumber(m_root, l.label, l.value);
    // Starts transparent, so that the fade-in after the entry transition has something to reveal.
    if (eng::ui::Widget* image = CityWidgets::seek(m_root, "Image_3")) image->setOpacity(0);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_close")) registerBtnClose(close);
    setLocalZOrder(kZOrder);
    if (SoundService* sound = SoundService::getInstance()) sound->playEffect("sound/teamUpLv.mp3", false);
    return true;
}

void PlayerUpgradeLevelPopBox::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    UiGuide* guide = UiGuide::get();
    if (m_suspendManaged && guide) {
        m_savedSuspend = guide->isSuspend();
        m_suspendTaken = true;
        if (!m_savedSuspend) guide->setSuspend(true);
    }
    eng::ui::Widget* frame = CityWidgets::seek(m_root, "kuang");
    eng::ui::Widget* title = CityWidgets::seek(m_root, "Image_title");
    const struct {
        const char* file;
        const char* name;
        int z;
    } kEffects[] = {{"ui_levelup.csb", "ui_levelup", 2}, {"ui_image_gg.csb", "ui_image_gg", -2}};
    for (const auto& e : kEffects) {
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(e.file);
        eng::Armature* a = CityWidgets::addArmature(e.name, 0, nullptr);
        if (!a || !frame) continue;
        const eng::Vec2 at = title ? title->getPosition() : eng::Vec2::ZERO;
        // A quarter of the effect's own height below the title: with the title at y 400 and an
        // effect 200 high, y is 350.
        a->setPosition(eng::Vec2(at.x, at.y - a->getContentSize().height / 4));
        frame->addChild(a, e.z);
    }
    if (eng::ui::Widget* image = CityWidgets::seek(m_root, "Image_3")) {
        image->setVisible(true);
        // Waits 0.5 s, then fades in over 0.5 s, so the image is fully shown one second after
        // entry.
        image->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeIn::create(0.5f), nullptr));
    }
}
