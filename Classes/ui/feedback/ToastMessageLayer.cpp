/*
 * Builds a toast from a queued item, runs its timing and reports its end. initWithItem measures
 * the text, sizes the frame around it and starts a sequence on the inner layout: pop in, wait,
 * then end. A tap reaches the same end, which asks the installed ToastMessageHost to close the
 * toast or, without one, removes the layer. Leaving the scene then sets m_finished in onExit. The
 * host pointer is shared by all toasts.
 */
#include "Classes/ui/feedback/ToastMessageLayer.h"

#include <algorithm>

#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageHost.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Text.h"

namespace {

// Borrowed and not deleted here: a host has to be replaced or set to null before it is destroyed.
ToastMessageHost* g_toastHost = nullptr;

const char* const kBackground = "publish/common/message_bg.png";
const char* const kFont = "Arial";
const float kStartScale = 0.1f;
const float kPopInSeconds = 0.3f;

}  // namespace

ToastMessageHost* ToastMessageHost::get() { return g_toastHost; }

// The returned host lets a caller put the previous one back later.
ToastMessageHost* ToastMessageHost::set(ToastMessageHost* host) {
    ToastMessageHost* previous = g_toastHost;
    g_toastHost = host;
    return previous;
}

ShowMessageItem* ShowMessageItem::create(const std::string& text, unsigned duration) {
    auto* item = new ShowMessageItem(text, duration);
    item->autorelease();
    return item;
}

ToastMessageLayer* ToastMessageLayer::create(ShowMessageItem* item) {
    if (!item) return nullptr;
    auto* layer = new ToastMessageLayer();
    if (!layer->initWithItem(item)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A 300 x 30 text on a 200 x 60 background gives width 300 + 160 = 460 and height max(50, 60) =
// 60. Text wider than the limit counts as MAX_TEXT_WIDTH, so the frame is then 560 wide.
eng::Size ToastMessageLayer::frameSize(const eng::Size& textSize, const eng::Size& backgroundSize) {
    eng::Size s(MAX_TEXT_WIDTH, 0.0f);
    if (textSize.width <= MAX_TEXT_WIDTH) s.width = std::max(textSize.width, backgroundSize.width);
    s.height = std::max(textSize.height + TEXT_PADDING, backgroundSize.height);
    s.width += FRAME_PADDING;
    return s;
}

bool ToastMessageLayer::initWithItem(ShowMessageItem* item) {
    if (!Layout::init()) return false;

    auto* inner = eng::ui::Layout::create();
    inner->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    inner->setIgnoreAnchorPointForPosition(false);
    inner->setScale(kStartScale);

    auto* background = eng::ui::ImageView::create(kBackground);
    background->setScale9Enabled(true);
    background->setCapInsets(eng::Rect(80, 10, 10, 30));
    background->setPositionPercent(eng::Vec2(0.5f, 0.5f));
    inner->addChild(background);
    // Taken before the background is resized, since both the frame size and the vertical scale
    // below rest on the image's natural size.
    const eng::Size backgroundSize = background->getContentSize();

    auto* text = eng::ui::Text::create(item->getText(), kFont, FONT_SIZE);
    text->setPositionPercent(eng::Vec2(0.5f, 0.5f));
    inner->addChild(text, 1);
    // Only text that is too wide gets a fixed area. Height 0 leaves the number of lines open, and
    // the wrapped size is then stored for frameSize to read.
    if (text->getContentSize().width > MAX_TEXT_WIDTH) {
        text->setTextAreaSize(eng::Size(MAX_TEXT_WIDTH, 0.0f));
        text->setContentSize(text->getAutoRenderSize());
    }

    const eng::Size s = frameSize(text->getContentSize(), backgroundSize);
    background->ignoreContentAdaptWithSize(false);
    background->setContentSize(eng::Size(s.width, backgroundSize.height));
    // The width grows by nine-slice stretching, the height by scaling: a frame 90 high on an image
    // 60 high gives 1.5. The test avoids dividing by zero for an image without height.
    if (backgroundSize.height > 0) background->setScaleY(s.height / backgroundSize.height);
    inner->setContentSize(s);

    // The duration counts tenths of a second, so 25 waits 2.5 seconds, after the 0.3 seconds of
    // the pop-in.
    inner->runAction(
        eng::Sequence::create(eng::EaseQuadraticActionOut::create(eng::ScaleTo::create(kPopInSeconds, 1.0f)),
                              eng::DelayTime::create(static_cast<float>(item->getDuration()) / 10.0f),
                              eng::CallFunc::create([this]() { end(); }), nullptr));

    inner->setPositionPercent(eng::Vec2(0.5f, 0.5f));
    addChild(inner);

    // The layer covers the whole window so that it receives a tap at any place, while the visible
    // frame is only its centred child.
    setContentSize(eng::Director::getInstance()->getWinSize());
    setTouchEnabled(true);
    setSwallowTouches(false);
    addTouchEventListener([this](eng::Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED) end();
    });
    return true;
}

void ToastMessageLayer::end() {
    if (ToastMessageHost* host = ToastMessageHost::get()) {
        host->curMessageShowOver();
    } else {
        removeFromParent();
    }
}

// The flag is set here and not in end, so it also holds when the toast leaves in another way, such
// as with its scene.
void ToastMessageLayer::onExit() {
    Layout::onExit();
    m_finished = true;
}
