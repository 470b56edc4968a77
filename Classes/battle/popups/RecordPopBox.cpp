/*
 * Shows three result numbers under an armature banner that plays in two stages. init fills the
 * labels from the handler's end-of-story record, and the banner starts only after the enter
 * transition. m_bannerShown holds whether the armature file was loaded, which both blocks a second
 * start and tells the destructor to unload the file.
 */
#include "Classes/battle/popups/RecordPopBox.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

// Adds an armature at the centre of parent, playing the movement with the given index. The parent
// owns the result, so the returned pointer is only for further set-up; it is null when the
// armature can't be created.
eng::Armature* banner(Widget* parent, int movement, int z) {
    eng::Armature* a = eng::Armature::create("ui_lishixingao");
    if (!a) return nullptr;
    a->setPosition(eng::Vec2(parent->getContentSize().width / 2, parent->getContentSize().height / 2));
    a->getAnimation()->playWithIndex(movement);
    parent->addChild(a, z);
    return a;
}

}  // namespace

RecordPopBox* RecordPopBox::create() {
    auto* box = new RecordPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

RecordPopBox::~RecordPopBox() {
    if (m_bannerShown) eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArmatureFile);
}

bool RecordPopBox::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (Widget* ok = Helper::seekWidgetByName(m_root, "Button_ok")) registerBtnClose(ok);
    if (Widget* w = Helper::seekWidgetByName(m_root, "Image_8")) w->setVisible(false);
    // Without a result record (nothing reported yet) the numbers stay at 0.
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    const tw::Kro::KroPveEndStoryDetail* result = net ? net->getStoryEndDetail().Get() : nullptr;
    if (!result) tw::Log("RecordPopBox: no result record; the record numbers show 0");
    const char* labels[3] = {"BitmapLabel_26", "BitmapLabel_29", "Label_34"};
    for (int i = 0; i < 3; ++i) {
        const std::string value = std::to_string(result ? result->resultValues[i] : 0u);
        Widget* label = Helper::seekWidgetByName(m_root, labels[i]);
        // The labels may be bitmap-font or plain text widgets, so the type is tested for each. A
        // label that is missing or of another type is passed over.
        if (auto* bm = dynamic_cast<eng::ui::TextBMFont*>(label)) {
            bm->setString(value);
        } else if (auto* text = dynamic_cast<eng::ui::Text*>(label)) {
            text->setString(value);
        }
    }
    return true;
}

void RecordPopBox::onPopboxEnterTransitionDidFinish() {
    if (m_bannerShown) return;
    Widget* place = Helper::seekWidgetByName(m_root, "Image_donghua");
    if (!place) return;
    // The file has to be loaded before banner creates armatures from it by name. The flag takes
    // the load's result, so after a failed load the destructor has nothing to remove.
    m_bannerShown = eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    // Movement 0 plays at z 2, in front of movement 2 at z 1.
    eng::Armature* word = banner(place, 0, 2);
    banner(place, 2, 1);
    if (!word) return;
    word->setName("word");
    // When the word's movement completes, movement 1 takes its place on top at z 3. The word is
    // removed through an action rather than directly, so it is not taken out in the middle of its
    // own animation callback.
    word->getAnimation()->setMovementEventCallFunc(
        [place](eng::Armature* a, eng::MovementEventType type, const std::string&) {
            if (type != eng::MovementEventType::COMPLETE) return;
            banner(place, 1, 3);
            a->runAction(eng::RemoveSelf::create());
        });
}
