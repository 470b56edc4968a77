/*
 * Builds a dialog from a layout with either one centred button or a confirm and cancel pair, and
 * turns a finished press into an event for the callback. init fits the frames to the text, picks
 * the buttons and registers with the guide. The guide's suspend flag is looked at only once the
 * entrance has ended. A press goes through onButtonTouchEvent to the callback, whose answer
 * decides whether close runs. The suspend flag is undone in close, the guide listener in the
 * destructor.
 */
#include "Classes/ui/base/MessageTipBox.h"

#include <algorithm>
#include <utility>

#include "Classes/ui/base/TextWrap.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

// onButtonTouchEvent tells the buttons apart by these names, so they must match the widget names
// in the layout.
const char* const kButtonOk = "Button_ok";
const char* const kButtonCancel = "Button_cancel";
const char* const kButtonOkCenter = "Button_ok_center";
// Sought beneath a button rather than the whole layout, because the same child name is used for
// whichever button is in use.
const char* const kCaption = "Image_queding";
const int kLayoutTag = 1;

// A null root gives null, so a layout that did not load, or a button it lacks, runs through init
// as null pointers and does not make it fail.
template <class T>
T seek(eng::Node* root, const char* name) {
    return root ? eng::ui::Helper::seekByName<T>(root, name) : nullptr;
}

}  // namespace

MessageTipBox* MessageTipBox::create(std::string text, MessageBoxTipType type, Callback callback) {
    auto* box = new MessageTipBox();
    if (!box->init(std::move(text), type, std::move(callback))) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

MessageTipBox* MessageTipBox::createQuery(std::string text, Callback callback) {
    return create(std::move(text), MessageBoxTipTypeQuery, std::move(callback));
}

MessageTipBox* MessageTipBox::createTip(std::string text, Callback callback) {
    return create(std::move(text), MessageBoxTipTypeTip, std::move(callback));
}

// The step callback holds a bare pointer to a child button, so the guide has to drop it here,
// before the base destructor removes the children.
MessageTipBox::~MessageTipBox() {
    if (UiGuide* guide = UiGuide::get()) {
        if (m_guideListener) guide->removeListener(this);
    }
    m_callback = nullptr;
}

bool MessageTipBox::init(std::string text, MessageBoxTipType type, Callback callback) {
    if (!PopBox::init()) return false;
    m_callback = std::move(callback);
    m_type = type;
    m_text = text;
    eng::Node* layout = eng::ui::LayoutReader::createNode(kLayout);
    if (layout) addChild(layout, 0, kLayoutTag);
    fitText(layout, text);

    auto* ok = seek<eng::ui::Button*>(layout, kButtonOk);
    auto* cancel = seek<eng::ui::Button*>(layout, kButtonCancel);
    auto* center = seek<eng::ui::Button*>(layout, kButtonOkCenter);
    for (eng::ui::Button* b : {ok, cancel, center}) {
        if (b) b->setVisible(false);
    }
    // A tip leaves m_cancelCaption null, so setButtonTitle ignores its second image there.
    if (type == MessageBoxTipTypeQuery) {
        showButton(cancel);
        showButton(ok);
        m_confirmCaption = seek<eng::ui::ImageView*>(ok, kCaption);
        m_cancelCaption = seek<eng::ui::ImageView*>(cancel, kCaption);
    } else {
        showButton(center);
        m_confirmCaption = seek<eng::ui::ImageView*>(center, kCaption);
    }
    m_title = seek<eng::ui::Text*>(layout, "Label_13");

    if (UiGuide* guide = UiGuide::get()) {
        // The box never takes a guide; it shows the confirm steps on its own confirm button.
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [ok](GuideStep* step, bool hidden) {
                // Fetched anew at each call, since the guide installed by then need not be the one
                // that was registered with.
                UiGuide* g = UiGuide::get();
                if (!g) return false;
                int stepType = g->getStepType(step);
                if (stepType != UiGuide::kStepConfirmQuery && stepType != UiGuide::kStepConfirmBox)
                    return false;
                // A hidden step or an invisible button skips only the showing; true is returned
                // all the same.
                if (!hidden && ok && ok->isVisible()) g->showStep(step, ok);
                return true;
            });
        m_guideListener = true;
    }
    return true;
}

// The inner frame grows with the text (keeping a margin), and the outer frame by the same height.
void MessageTipBox::fitText(eng::Node* layout, const std::string& text) {
    auto* label = seek<eng::ui::Text*>(layout, "Label_msg");
    if (!label) return;
    label->setString(text);
    auto* inner = seek<eng::ui::Widget*>(layout, "Image_xiaokuang_0");
    if (!inner) return;
    eng::Size frame = inner->getContentSize();
    float room = frame.width - kTextMargin;
    if (label->getContentSize().width > room) {
        wrapTextAt(label, room);
    }
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    label->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    // With a 300x100 frame the text has 280 of width. Wrapped to a height of 130 it gives max(80,
    // 130) + 20 = 150, so both frames grow by 50. A text 30 high gives max(80, 30) + 20 = 100 and
    // nothing grows: the frame never shrinks below its layout height.
    float height = std::max(frame.height - kTextMargin, label->getContentSize().height) + kTextMargin;
    float grown = height - frame.height;
    inner->setContentSize(eng::Size(frame.width, height));
    if (auto* outer = seek<eng::ui::Widget*>(layout, "Image_1")) {
        eng::Size size = outer->getContentSize();
        outer->setContentSize(eng::Size(size.width, size.height + grown));
    }
}

void MessageTipBox::showButton(eng::ui::Widget* button) {
    if (!button) return;
    button->setEnabled(true);
    button->setTouchEnabled(true);
    button->setVisible(true);
    button->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { onButtonTouchEvent(sender, type); });
}

void MessageTipBox::setTitle(const char* title) {
    if (m_title) m_title->setString(title ? title : "");
}

void MessageTipBox::setButtonTitle(const std::string& confirmImage, const std::string& cancelImage) {
    if (m_confirmCaption) m_confirmCaption->loadTexture(confirmImage);
    if (m_cancelCaption) m_cancelCaption->loadTexture(cancelImage);
}

// Confirm is the default, so the centred button needs no branch of its own; only the left-hand
// name test of the pair reports a guide step, and it does so before the callback runs. Without a
// callback the box closes at once. With one, a false answer keeps it open for another press.
void MessageTipBox::onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    MessageBoxEvent event = MessageBoxEventConfirm;
    if (widget->getName() == kButtonOk) {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(UiGuide::kStepConfirmBox, UiGuide::kFlagAdvance);
    } else if (widget->getName() == kButtonCancel) {
        event = MessageBoxEventCancel;
    }
    if (!m_callback || m_callback(this, event)) close(true);
}

void MessageTipBox::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    UiGuide* guide = UiGuide::get();
    if (!guide) return;
    // The guide waits for this box's confirm button: it must keep leading.
    if (guide->isGuideWithStep(UiGuide::kGuideMessageBox, UiGuide::kStepConfirmBox)) return;
    // If the flag is already set, it belongs to someone else. When box A has set it and box B
    // opens above, B leaves m_setSuspend false, so closing B keeps A's flag, and closing A clears
    // it.
    m_savedSuspend = guide->isSuspend();
    if (!m_savedSuspend) {
        guide->setSuspend(true);
        m_setSuspend = true;
    }
}

// Only the box that set the flag clears it: a box closed before it stood, or one standing for the
// guide, leaves the flag of a box beneath it alone.
void MessageTipBox::close(bool immediately) {
    // The base only schedules the removal, so members can still be used after this call. A
    // repeated close finds m_setSuspend already false and does not touch the guide again.
    PopBox::close(immediately);
    if (!m_setSuspend) return;
    m_setSuspend = false;
    if (UiGuide* guide = UiGuide::get()) guide->setSuspend(false);
}
