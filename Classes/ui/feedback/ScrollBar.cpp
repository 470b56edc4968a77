/*
 * Draws a thumb on a track and keeps both in step with a scroll view by polling the view once per
 * frame. create builds the two images, places the bar beside the view in the view's parent and
 * schedules update. There a changed inner container position shows the bar and lays the thumb out
 * through thumbFor, while an unchanged one adds to m_idle until the fade starts. m_idle thus
 * decides between fading in, staying and fading out.
 */
#include "Classes/ui/feedback/ScrollBar.h"

#include <algorithm>

#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/ui/ImageView.h"

namespace {
const float kFadeInSeconds = 0.15f;
const float kFadeOutSeconds = 0.5f;
// Resting longer than this without having faded means the fade is already done.
const float kFadedIdle = 2.0f;
// Must lie above kFadedIdle: it marks the fade as started, so that one rest starts it once and not
// again on each still frame.
const float kAfterFade = 10.0f;

// The own size is read before the automatic sizing is switched off and put back afterwards, so the
// image starts at its natural size and later setContentSize calls take hold. With a zero anchor,
// positions refer to the lower left corner.
eng::ui::ImageView* nineSlice(const char* file) {
    auto* image = eng::ui::ImageView::create(file);
    image->setScale9Enabled(true);
    image->setCapInsets(eng::Rect(1, 1, 1, 1));
    const eng::Size own = image->getContentSize();
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(own);
    image->setAnchorPoint(eng::Vec2::ZERO);
    return image;
}
}  // namespace

// The position runs from 0 down to range, which is negative or zero. View 100, content 400,
// position -150: range is -300, ratio 0.5, length 100 * 100 / 400 = 25, travel 75 and offset 37.5.
// Pulled to position 100, whole grows to 500, so the length drops to 20 and the negative ratio is
// clamped to offset 0.
ScrollBar::Thumb ScrollBar::thumbFor(float view, float content, float position) {
    Thumb t;
    float whole = std::max(content, view);
    const float range = view - whole;
    t.ratio = range != 0.0f ? position / range : 0.0f;
    if (position > 0.0f) whole += position;
    if (position < range) whole += range - position;
    // A view (and content) of no length has no thumb.
    if (whole <= 0.0f || view <= 0.0f) return t;
    t.length = view * view / whole;
    const float travel = view - t.length;
    t.offset = std::min(std::max(t.ratio * travel, 0.0f), travel);
    return t;
}

ScrollBar* ScrollBar::create(eng::ui::ScrollView* view) {
    auto* bar = new ScrollBar();
    if (!bar->init(view, true)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ScrollBar::init(eng::ui::ScrollView* view, bool masks) {
    if (!view || !view->getParent() || !Layer::init()) return false;
    m_view = view;
    m_track = nineSlice(TRACK_IMAGE);
    // Fades run on the track alone; the cascade carries its opacity to the thumb.
    m_track->setCascadeOpacityEnabled(true);
    addChild(m_track);
    m_thumb = nineSlice(THUMB_IMAGE);
    m_track->setVisible(false);
    m_track->setOpacity(0);
    m_track->addChild(m_thumb, 10);
    view->getParent()->addChild(this, view->getLocalZOrder() + 1);
    setDirection(view->getDirection());
    setMaskEnable(masks);
    setVisible(false);
    // The scheduled call holds a bare pointer to the bar, so the destructor has to unschedule it.
    // Failures return before this point, which lets create delete the bar directly.
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                 [this](float dt) { update(dt); });
    m_scheduled = true;
    return true;
}

ScrollBar::~ScrollBar() {
    if (m_scheduled && eng::Director::hasInstance()) {
        eng::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    }
}

void ScrollBar::setDirection(eng::ui::ScrollView::Direction direction) {
    const bool horizontal = direction == eng::ui::ScrollView::Direction::HORIZONTAL ||
                            direction == eng::ui::ScrollView::Direction::BOTH;
    // A view that scrolls both ways gets a horizontal bar. The track is laid out upright in either
    // case and only rotated, so lengths are set as heights throughout.
    m_direction = horizontal ? HORIZONTAL : VERTICAL;
    if (m_track) m_track->setRotation(horizontal ? 90.0f : 0.0f);
    m_marginApplies = true;
}

void ScrollBar::setMargin(float margin) {
    m_margin = margin;
    m_marginApplies = true;
}

bool ScrollBar::checkScroll() const {
    if (!m_view) return false;
    const eng::Size& inner = m_view->getInnerContainerSize();
    const eng::Size& view = m_view->getContentSize();
    return m_direction == VERTICAL ? inner.height > view.height : inner.width > view.width;
}

void ScrollBar::update(float dt) {
    if (!m_view || !checkScroll()) {
        setVisible(false);
        return;
    }
    const eng::Vec2 pos = m_view->getInnerContainerPosition();
    if (pos == m_lastInnerPosition) {
        m_idle += dt;
        // The upper bound shuts out the kAfterFade value, so a fade in progress is not restarted.
        if (m_idle > REST_SECONDS && m_idle < kFadedIdle) {
            m_track->stopAllActions();
            m_track->runAction(
                eng::Sequence::create(eng::FadeOut::create(kFadeOutSeconds), eng::Hide::create(), nullptr));
            m_idle = kAfterFade;
        }
        return;
    }
    setVisible(true);
    m_lastInnerPosition = pos;
    const eng::Size track = m_track->getContentSize();
    const eng::Size view = m_view->getContentSize();
    const eng::Size& inner = m_view->getInnerContainerSize();
    const bool vertical = m_direction == VERTICAL;

    // One still frame is enough to make m_idle positive, so this runs at the first movement after
    // any pause. Stopping the actions matters: a running fade-out would end in Hide and take the
    // track away while the content moves. The bar also takes the view's position here, not on
    // every frame.
    if (m_idle > 0.0f) {
        m_track->stopAllActions();
        setPosition(m_view->getPosition());
        m_track->runAction(
            eng::Sequence::create(eng::Show::create(), eng::FadeIn::create(kFadeInSeconds), nullptr));
        if (vertical) {
            // The margin is a fraction of the view: 0.02 of a view 500 wide moves the track 10
            // units to the right.
            m_track->setPositionX(view.width - track.width +
                                  (m_marginApplies ? m_margin * view.width : 0.0f));
        } else {
            m_track->setPositionY(m_marginApplies ? m_margin * view.height : 0.0f);
        }
        m_idle = 0.0f;
    }

    const float v = vertical ? view.height : view.width;
    const float c = vertical ? inner.height : inner.width;
    if (track.height != v) m_track->setContentSize(eng::Size(TRACK_THICKNESS, v));
    if (!(inner == m_lastInnerSize)) m_lastInnerSize = inner;
    const Thumb thumb = thumbFor(v, c, vertical ? pos.y : pos.x);
    m_thumb->setContentSize(eng::Size(THUMB_THICKNESS, thumb.length));
    m_thumb->setPositionY(thumb.offset);
}
