/*
 * Shows a conversation as speech bubbles, one line at a time, and removes itself after the last.
 * The lines must be set before the dialog enters the scene, because entering shows the current
 * one. From then on a repeating timer feeds the text label from the typing state, while touches
 * either hurry the text or advance the index; running past the list ends the dialog and tells the
 * bus listeners.
 */
#include "Classes/battle/popups/FightDialog.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

const char* const kStepKey = "FightDialog.updateDialog";

}  // namespace

FightDialog* FightDialog::create() {
    auto* dialog = new FightDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool FightDialog::init() {
    if (!eng::ui::Layout::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    setContentSize(m_root->getContentSize());
    for (const char* bubble : {"Image_chat", "Image_chat_right"})
        if (Widget* w = Helper::seekWidgetByName(m_root, bubble)) w->setVisible(false);
    // The timer starts before there is any text; updateDialog does nothing until showDialog has
    // set m_label.
    schedule([this](float dt) { updateDialog(dt); }, kStepSeconds, kStepKey);
    return true;
}

bool FightDialog::setDialog(const std::string& json) { return m_lines.parse(json); }

void FightDialog::onEnter() {
    eng::ui::Layout::onEnter();
    showDialog(m_index);
}

void FightDialog::end() {
    // The flag is set before the events go out, so a listener that leads back here returns at once
    // and the two finish events are sent only once.
    if (m_ended) return;
    m_ended = true;
    m_label = nullptr;
    unschedule(kStepKey);
    runAction(eng::RemoveSelf::create());
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->dispatchListener(kUpdateFightDialogFinished);
        bus->dispatchListener(kUpdateFightDialogFinishedCG);
    }
}

void FightDialog::showDialog(int index) {
    // An index past the last line is the normal way to finish. An empty list, as after a failed
    // setDialog, ends the same way but is logged.
    if (index < 0 || index >= static_cast<int>(m_lines.lines().size())) {
        if (m_lines.lines().empty()) tw::Log("FightDialog: no lines to show; the dialog ends");
        end();
        return;
    }
    const DialogLine& line = m_lines.lines()[static_cast<size_t>(index)];
    Widget* left = Helper::seekWidgetByName(m_root, "Image_chat");
    Widget* right = Helper::seekWidgetByName(m_root, "Image_chat_right");
    Widget* bubble = line.side == 0 ? left : right;
    Widget* other = line.side == 0 ? right : left;
    if (other) other->setVisible(false);
    if (!bubble) {
        end();
        return;
    }
    bubble->setVisible(true);
    const std::string sheet = "cards/" + line.head + ".plist";
    // Without a sheet for the speaker the bubble keeps the portrait it already had.
    if (!line.head.empty() && eng::FileUtils::getInstance()->isFileExist(sheet)) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        if (auto* portrait = Helper::seekByName<eng::ui::ImageView*>(bubble, "Image_left")) {
            portrait->setVisible(true);
            portrait->loadTexture(line.head + "-1.png", eng::ui::Widget::TextureResType::PLIST);
        }
    }
    if (auto* name = Helper::seekByName<eng::ui::Text*>(bubble, "Label_name")) name->setString(line.name);
    // Restarts the reveal before the label is cleared, so the next timer step writes the new
    // line's first part and nothing of the old one.
    m_typing.start(line.text);
    bubble->setTouchEnabled(true);
    bubble->addTouchEventListener(
        [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    m_label = Helper::seekByName<eng::ui::Text*>(bubble, "Label_chat");
    if (m_label) m_label->setString("");
}

void FightDialog::updateDialog(float) {
    if (!m_label) return;
    if (m_typing.step()) m_label->setString(m_typing.shown());
}

void FightDialog::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || m_ended) return;
    auto* w = dynamic_cast<Widget*>(sender);
    if (!w || w->getName().compare(0, 10, "Image_chat") != 0) return;
    // The index moves only when touch reports the line far enough along; otherwise this tap just
    // brings the rest of the text forward.
    if (m_typing.touch()) showDialog(++m_index);
}
