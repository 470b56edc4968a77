/*
 * Scrolls the player info's waiting notices across a strip, one at a time, using a single banner
 * that moves between parents. update looks at the queue about once a second and moves the text;
 * when a text has left, chechOut hides the strip if nothing waits, and otherwise checkAdd starts
 * the next one. m_state ties these together, since checkAdd starts no text during StateScrolling.
 * A notice is erased from the queue as soon as its text is built.
 */
#include "Classes/login/Barrage.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/RichText.h"

namespace {

// Holds the reference that came from new; destroyInstance releases it.
Barrage* s_instance = nullptr;

const eng::Color4B kStripColour(0, 0, 0, 170);
const char* const kHorn = "common/horn.png";
constexpr float kHornX = 20;
constexpr float kTextAreaLeft = 40;
constexpr float kCheckSeconds = 1.0f;
constexpr float kFrameSeconds = 0.033f;
constexpr float kTextWidth = 4096;
constexpr unsigned kFontSize = 20;
constexpr int kWhite = 0xFFFFFF;

// Points at the live queue, so erasing or clearing through it changes the player info itself. Null
// while the handler or the info is absent.
std::vector<tw::String>* RollNotices() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* info = handler ? handler->getKroPlayerInfo() : nullptr;
    return info ? &info->rollNotices : nullptr;
}

bool NoticeWaiting() {
    std::vector<tw::String>* notices = RollNotices();
    return notices && !notices->empty();
}

void RemoveText(eng::ui::RichText* text) {
    if (text) text->runAction(eng::RemoveSelf::create(true));
}

}  // namespace

BarrageAnimate::~BarrageAnimate() {
    if (m_text) m_text->release();
}

void BarrageAnimate::setText(eng::ui::RichText* text) {
    // The new text is retained before the old one is released, so setting the same text again
    // cannot free it.
    if (text) text->retain();
    if (m_text) m_text->release();
    m_text = text;
}

Barrage* Barrage::getInstance() {
    if (s_instance) return s_instance;
    auto* banner = new Barrage();
    if (!banner->init(GameApp::getTopScene())) {
        banner->release();
        return nullptr;
    }
    s_instance = banner;
    return s_instance;
}

void Barrage::destroyInstance() {
    if (!s_instance) return;
    Barrage* banner = s_instance;
    // Cleared first, so nothing can fetch the banner while it is being torn down.
    s_instance = nullptr;
    banner->removeFromParentAndCleanup(true);
    banner->release();
}

void Barrage::cleanAll() {
    if (s_instance) {
        s_instance->cleanTexts();
    } else if (std::vector<tw::String>* notices = RollNotices()) {
        // Without a banner only the queue is emptied; none is built just for this.
        notices->clear();
    }
}

void Barrage::create(eng::Node* parent) {
    if (!parent || parent->getChildByName(kName)) return;
    Barrage* banner = getInstance();
    if (!banner) return;
    banner->retain();  // across the move between parents
    banner->removeFromParentAndCleanup(false);
    banner->setPosition(eng::Vec2(0, parent->getContentSize().height - banner->getContentSize().height));
    banner->resume();
    // Unscheduled first, so that a single update stays registered after the move.
    banner->unscheduleUpdate();
    banner->scheduleUpdate();
    parent->addChild(banner, kZOrder);
    banner->release();
}

Barrage::~Barrage() {
    unscheduleUpdate();
    if (s_instance == this) s_instance = nullptr;
}

bool Barrage::init(eng::Node* referenceParent) {
    if (!referenceParent || !eng::Node::init()) return false;
    setName(kName);
    const eng::Size size(referenceParent->getContentSize().width, kHeight);
    setContentSize(size);
    addChild(eng::LayerColor::create(kStripColour, size.width, size.height));
    if (eng::Sprite* horn = eng::Sprite::create(kHorn)) {
        horn->setPosition(eng::Vec2(kHornX, size.height * 0.5f));
        addChild(horn);
    }
    m_textArea = eng::ui::Layout::create();
    m_textArea->setContentSize(eng::Size(size.width - kTextAreaLeft, size.height));
    m_textArea->setClippingEnabled(true);
    m_textArea->setPosition(eng::Vec2(kTextAreaLeft, 0));
    addChild(m_textArea);
    chechOut(false);
    checkAdd(false);
    scheduleUpdate();
    return true;
}

void Barrage::update(float dt) {
    m_idle += dt;
    if (m_idle > kCheckSeconds) {
        m_idle = 0;
        checkAdd(false);
    }
    if (m_items.empty()) return;
    // Speed follows time, not the number of frames: 0.033 s moves the text 2 units, 0.0165 s moves
    // it 1.
    const float step = (dt + dt) / kFrameSeconds;
    // By index, from the last: a text that starts here is appended behind the ones still to visit.
    for (size_t i = m_items.size(); i-- > 0;) {
        BarrageAnimate* item = m_items.at(i);
        eng::ui::RichText* text = item->getText();
        if (text) text->setPosition(eng::Vec2(item->m_x, text->getPosition().y));
        item->m_remaining -= step;
        item->m_x -= step;
        if (item->m_remaining <= 0) {
            RemoveText(text);
            // This may free item, which is not used after it.
            m_items.erase(i);
            m_state = StateTextLeft;
            chechOut(false);
            checkAdd(false);
        }
    }
}

void Barrage::chechOut(bool) {
    if (!NoticeWaiting() && m_state != StateHidden) {
        m_state = StateHidden;
        // Zero width hides the strip while update goes on, so a later notice can bring it back.
        setScaleX(0);
        setScaleY(1);
    }
}

void Barrage::checkAdd(bool) {
    if (!NoticeWaiting()) return;
    switch (m_state) {
        case StateNew:
        case StateHidden:
            setScale(1);
            addText();
            break;
        case StateTextLeft:
            addText();
            break;
        default:
            // While a text is scrolling, the notice waits in the queue until that text has left.
            break;
    }
}

void Barrage::addText() {
    std::vector<tw::String>* notices = RollNotices();
    if (!notices || notices->empty()) return;
    m_state = StateScrolling;
    eng::ui::RichText* text = eng::ui::RichText::create();
    text->setContentSize(eng::Size(kTextWidth, kHeight));
    const tw::String& first = notices->front();
    KroUI::initRichText(text, std::string(first.c_str(), first.Length()), kFontSize, kWhite);
    text->ignoreContentAdaptWithSize(true);
    // Lays the text out now, because its width is read just below.
    text->formatText();
    const eng::Size area = m_textArea->getContentSize();
    // The position is the text's centre. A text 300 wide in an area of 900 starts at 1050, its
    // left edge on the area's right border; after the 1200 units of m_remaining it is at -150,
    // fully out on the left.
    text->setPosition(eng::Vec2(text->getContentSize().width * 0.5f + area.width, area.height * 0.5f));
    m_textArea->addChild(text);
    auto* item = new BarrageAnimate();
    item->setText(text);
    item->m_remaining = text->getContentSize().width + area.width;
    item->m_x = text->getPosition().x;
    item->autorelease();
    m_items.pushBack(item);
    // Comes last, because first refers to an element of this vector.
    notices->erase(notices->begin());
}

void Barrage::onActionFinished() {
    m_state = StateTextLeft;
    chechOut(false);
    checkAdd(false);
}

void Barrage::cleanTexts() {
    for (size_t i = m_items.size(); i-- > 0;) RemoveText(m_items.at(i)->getText());
    m_items.clear();
    if (std::vector<tw::String>* notices = RollNotices()) notices->clear();
    // With no item left to end it, StateScrolling would keep update from starting later notices.
    m_state = StateNew;
}
