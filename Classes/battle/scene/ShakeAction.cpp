/*
 * Places the target at its remembered start plus a fresh random offset on each update.
 * startWithTarget must run first, because it records the position that update adds to and stop
 * puts back. Every step is measured from that position and not from the previous one, so the node
 * cannot drift.
 */
#include "Classes/battle/scene/ShakeAction.h"

#include "Classes/battle/scene/BattleEffectRules.h"
#include "Classes/data/Tools.h"
#include "platform/engine/actions/ActionFactory.h"
#include "platform/engine/scene/Node.h"

ShakeAction* ShakeAction::create(float duration, float strength) {
    return create(duration, strength, strength);
}

ShakeAction* ShakeAction::create(float duration, float strengthX, float strengthY) {
    ShakeAction* a = new ShakeAction();
    return eng::finishCreate(a, a->initWithDuration(duration, strengthX, strengthY));
}

bool ShakeAction::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_strengthX = strengthX;
    m_strengthY = strengthY;
    return true;
}

// Only the settings carry over; the copy records its own start position when it is started.
ShakeAction* ShakeAction::clone() const { return create(_duration, m_strengthX, m_strengthY); }

void ShakeAction::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) m_start = target->getPosition();
}

// The progress argument is ignored, so the shake does not fade towards its end.
void ShakeAction::update(float) {
    if (!_target) return;
    float dx = BattleEffectRules::shakeOffset(m_strengthX,
                                              Tools::getRand(BattleEffectRules::shakeRange(m_strengthX)));
    float dy = BattleEffectRules::shakeOffset(m_strengthY,
                                              Tools::getRand(BattleEffectRules::shakeRange(m_strengthY)));
    _target->setPosition(m_start + eng::Vec2(dx, dy));
}

void ShakeAction::stop() {
    if (_target) _target->setPosition(m_start);
    ActionInterval::stop();
}
