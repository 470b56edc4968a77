/*
 * Lets the player continue or leave a battle while the scheduler's time scale is held at 0. init
 * fills in or hides the star conditions, and the freeze waits for the enter transition to finish.
 * After that, both buttons and the destructor go through restoreTimeScale, where m_frozen makes
 * sure that a saved scale is put back once.
 */
#include "Classes/battle/popups/PauseMenuPopBox.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/popups/ResultFlow.h"
#include "Classes/data/ChapterData.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

eng::Scheduler* scheduler() { return eng::Director::getInstance()->getScheduler(); }

}  // namespace

PauseMenuPopBox* PauseMenuPopBox::create(bool showStars) {
    auto* box = new PauseMenuPopBox();
    if (!box->init(showStars)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

PauseMenuPopBox::~PauseMenuPopBox() {
    // A menu that goes without its buttons (the scene left under it) must not leave the game frozen.
    restoreTimeScale();
}

bool PauseMenuPopBox::init(bool showStars) {
    if (!PopBox::init()) return false;
    m_layout = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_layout) return false;
    addChild(m_layout);
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    const CChapterSection* stage = net ? net->getCurrentSection() : nullptr;
    Widget* panel = Helper::seekWidgetByName(m_layout, "Panel_12");
    if (showStars && stage && !stage->m_passIds.empty()) {
        for (size_t k = 1; k <= 3; ++k) {
            Widget* mark = Helper::seekWidgetByName(m_layout, "Image_xx" + std::to_string(k));
            auto* label = Helper::seekByName<eng::ui::Text*>(m_layout, "Label_tiaojian" + std::to_string(k));
            // k counts from 1 and the ids from 0. With two ids, k = 3 is not present: its mark and
            // label are hidden and m_passIds[2] is never read.
            const bool present = k <= stage->m_passIds.size();
            if (mark) mark->setVisible(present);
            if (label) {
                label->setVisible(present);
                if (present) label->setString(ChapterData::getPassDesc(stage->m_passIds[k - 1]));
            }
        }
    } else if (panel) {
        panel->setVisible(false);
    }
    for (const char* name : {"Button_tuichu", "Button_jixu"}) {
        if (Widget* b = Helper::seekWidgetByName(m_layout, name))
            b->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
    return true;
}

void PauseMenuPopBox::onPopboxEnterTransitionDidFinish() {
    // A second call while frozen would save the 0 as the scale to return to, and the battle would
    // then stay frozen after the menu.
    if (m_frozen) return;
    // The current scale is kept instead of assuming 1, so a battle running at 2 goes on at 2.
    m_savedTimeScale = scheduler()->getTimeScale();
    scheduler()->setTimeScale(0.0f);
    m_frozen = true;
}

void PauseMenuPopBox::restoreTimeScale() {
    if (!m_frozen) return;
    // Clearing the flag first turns the destructor's later call into a no-op, so it cannot
    // overwrite a scale set after the button was used.
    m_frozen = false;
    scheduler()->setTimeScale(m_savedTimeScale);
}

void PauseMenuPopBox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || isClosing()) return;
    auto* w = dynamic_cast<Widget*>(sender);
    if (!w) return;
    if (w->getName() == "Button_tuichu") {
        // The time scale is global, so it has to be back before the scene below takes over.
        restoreTimeScale();
        ResultFlow::leaveBattle();
    } else if (w->getName() == "Button_jixu") {
        // Restored ahead of close, since any closing action driven by this scheduler would get no
        // time at scale 0.
        restoreTimeScale();
        close(false);
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->dispatchListener(kUpdateBattleContinue);
    }
}
