/*
 * Shows HP as two vertical bars laid over a background sprite. Both are added at the same draw
 * order, so the second, added later, covers the first. A new value sets both at once, or moves one
 * directly and slides the other there from the remembered value.
 */
#include "Classes/battle/scene/CHpProgress.h"

#include "platform/engine/actions/ActionProgress.h"
#include "platform/engine/scene/ProgressTimer.h"

namespace {
eng::ProgressTimer* makeBar(const char* image) {
    eng::Sprite* s = eng::Sprite::create(image);
    if (!s) return nullptr;
    eng::ProgressTimer* bar = eng::ProgressTimer::create(s);
    if (!bar) return nullptr;
    bar->setType(eng::ProgressTimer::Type::BAR);
    // A midpoint on the bottom edge and a change rate in y alone make the bar drain from the top
    // down.
    bar->setMidpoint(eng::Vec2(0.5f, 0));
    bar->setBarChangeRate(eng::Vec2(0, 1));
    bar->setPercentage(100);
    return bar;
}
}  // namespace

CHpProgress* CHpProgress::create(int enemy) {
    auto* p = new CHpProgress();
    if (!p->init(enemy)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool CHpProgress::init(int enemy) {
    if (!initWithFile("FightScene/hp-bg.png")) return false;
    m_first = makeBar(enemy ? "FightScene/hp-act-e.png" : "FightScene/hp-act.png");
    m_second = makeBar(enemy ? "FightScene/hp-max-e.png" : "FightScene/hp-max.png");
    eng::Size size = getContentSize();
    for (eng::ProgressTimer* bar : {m_first, m_second}) {
        if (!bar) continue;
        bar->setPosition(eng::Vec2(size.width / 2, size.height / 2));
        addChild(bar, 0);
    }
    m_value = 100;
    return true;
}

void CHpProgress::setPercentage(int value, bool animated) {
    if (!m_first || !m_second) return;
    // A slide still running would go on overwriting the percentage set below.
    m_first->stopAllActions();
    m_second->stopAllActions();
    if (!animated) {
        m_first->setPercentage(static_cast<float>(value));
        m_second->setPercentage(static_cast<float>(value));
    } else {
        // From 100 to 60, the second bar jumps and the first slides. The slide starts at the last
        // target, even if an earlier slide was cut short.
        eng::ProgressTimer* slides = value < m_value ? m_first : m_second;
        eng::ProgressTimer* jumps = slides == m_first ? m_second : m_first;
        jumps->setPercentage(static_cast<float>(value));
        slides->runAction(eng::ProgressFromTo::create(kSlideSeconds, static_cast<float>(m_value),
                                                      static_cast<float>(value)));
    }
    m_value = value;
}
