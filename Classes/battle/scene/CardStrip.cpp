/*
 * Computes where the cards of a fan lie and turns touches into swipes, page turns, lifts and
 * automatic rolls. Positions hang on two shared values, the centre index and a horizontal offset:
 * whenever a card passes the centre, the index moves by one and the offset by one step the other
 * way, so nothing jumps on screen. A touch is classified while it moves, and its release picks a
 * paging state that the per-frame update then runs down to rest. Rolls use the same offset but
 * leave the index alone until they end.
 */
#include "Classes/battle/scene/CardStrip.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.1415925f;  // the single-precision value the angles were tuned with
constexpr float kArcCentreY = CardStrip::kCentreY - CardStrip::kArcRadius;  // -1176
constexpr float kCentreLiftY = CardStrip::kCentreY * 1.2f;                  // 124.8
constexpr float kSettle = 0.875f;
constexpr float kSnap = 8.0f;
}  // namespace

// Cards lie on a circle centred far below the strip: one step from the centre, d = 94.5 gives y of
// about 100.5. Within 42 units of the centre the card is raised to 124.8 instead.
float CardStrip::cardY(float x) {
    float d = x - kCentreX;
    if (std::fabs(d) < kCentreZone) return kCentreLiftY;
    float r2 = kArcRadius * kArcRadius - d * d;
    return (r2 > 0 ? std::sqrt(r2) : 0.0f) + kArcCentreY;
}

float CardStrip::cardScale(float x) {
    float d = x - kCentreX;
    if (std::fabs(d) < kCentreZone) return 1.3f;
    float s = x >= kCentreX ? 1.0f - 0.15f * d / 510.0f : 1.0f + 0.1f * d / 126.0f;
    s = std::min(s, 1.0f);
    return s > 0.1f ? s : 0.1f;
}

float CardStrip::cardAngle(float x, float y) {
    // The top of the circle gives 90 degrees and so a result of 360, an upright card; cards to the
    // right get more than 360, those to the left less.
    float degrees = std::atan2(y - kArcCentreY, x - kCentreX) * 180.0f / kPi;
    return 360.0f - (degrees - 90.0f);
}

int CardStrip::faceOpacity(float x) {
    float d = std::fabs(x - kCentreX);
    if (d >= kStep) return 0;
    return static_cast<int>((kStep - d) * 255.0f / kStep);
}

void CardStrip::reset(int cards) {
    setCardCount(cards);
    m_current = 0;
    m_first = 0;
    m_offset = 0;
    m_lift = 0;
    m_paging = PagingIdle;
    m_active = m_vertical = m_horizontal = false;
    m_rolling = false;
    updatePage(0, 5);
}

void CardStrip::updatePage(int first, int span) {
    m_current = std::max(first, 0);
    m_first = first;
    // The count ignores the strip's length while the end is capped by it, so the card count must
    // be set first. With first 0, span 5 and 4 cards, the count is 6 and the end 4.
    m_affordableCount = span + 1;
    m_affordableEnd = static_cast<float>(std::min(first + span + 1, m_cards));
}

bool CardStrip::isGrayInPage(int index) const {
    if (index < m_current) return true;
    return static_cast<float>(index) >= m_affordableEnd;
}

bool CardStrip::isGrayInLayout(int index) const {
    if (index < m_current) return index + 1 <= m_first;
    return index >= m_first + m_affordableCount;
}

float CardStrip::cardX(int index) const {
    return kCentreX + static_cast<float>(index - m_current) * kStep + m_offset;
}

bool CardStrip::touchBegan(float x, float y, bool playerTurn, bool resyncing) {
    if (resyncing) return false;
    if (m_lockX) x = 0;
    if (m_lockY) y = 0;
    m_lastX = x;
    m_startY = y;
    // Outside the player's turn, or while the fan is still moving, the touch is accepted but
    // starts no drag.
    if (playerTurn && m_paging == PagingIdle) {
        m_active = y < kTouchTop;
        m_speed = 0;
    }
    return true;
}

void CardStrip::touchMoveDrag(float x, float y) {
    if (!m_active) return;
    if (m_lockX) x = 0;
    if (m_lockY) y = 0;
    if (!m_vertical && !m_horizontal) {
        // Vertical is tested first, so a diagonal move past both limits becomes a lift. Until one
        // limit is passed the last x stays put, and the first deciding move then adds the whole
        // distance.
        if (std::fabs(y - m_startY) > kVerticalDecide) {
            m_vertical = true;
        } else if (std::fabs(x - m_lastX) > kHorizontalDecide) {
            m_horizontal = true;
        } else {
            return;
        }
    }
    m_offset += x - m_lastX;
    m_lastX = x;
    if (!m_vertical || m_horizontal) return;
    float lift = y - m_startY;
    const float h = kCardHeight / 2;
    // Above half a card's height the lift lags behind the finger: 121 units become 105 + 16^0.75 =
    // 113.
    if (lift > h) lift = h + std::pow(lift - h, 0.75f);
    m_lift = lift > 0 ? lift : 0;
}

CardStrip::Release CardStrip::touchUpDrag() {
    Release r = ReleaseNothing;
    if (m_horizontal) {
        if (m_offset < 0) {
            // Half a step, 47.25, decides: an offset of -50 turns the page, -30 slides back.
            if (m_offset <= -kStep / 2) {
                m_speed = kPagingSpeed;
                m_paging = PagingNext;
                r = ReleasePaging;
            } else {
                m_paging = SettleRight;
                r = ReleaseSettling;
            }
        } else if (m_offset > 0) {
            if (m_offset >= kStep / 2) {
                m_speed = kPagingSpeed;
                m_paging = PagingPrevious;
                r = ReleasePaging;
            } else {
                m_paging = SettleLeft;
                r = ReleaseSettling;
            }
        }
    } else if (m_vertical) {
        r = m_lift < kPlayLift ? ReleaseSpringBack : ReleasePlay;
        m_offset = 0;
        m_lift = 0;
    }
    m_horizontal = m_vertical = false;
    m_active = false;
    return r;
}

void CardStrip::followDrag() {
    if (!m_horizontal) return;
    if (m_offset < -kStep) {
        if (static_cast<float>(m_current) < m_affordableEnd - 1) {
            ++m_current;
            // At offset -100 the next card becomes the centre and the offset -5.5, which leaves
            // each card's x unchanged.
            m_offset += kStep;
        } else {
            m_offset = -kStep;
        }
    }
    if (m_offset > kStep) {
        if (m_current > m_first) {
            m_current = std::max(m_current - 1, 0);
            m_offset -= kStep;
        } else {
            m_offset = kStep;
        }
    }
}

bool CardStrip::updateDragPage() {
    switch (m_paging) {
        case SettleRight:
            m_offset *= kSettle;
            // Breaking out of the switch leads to the snap below: -9 shrinks to -7.875, inside the
            // 8-unit limit, and the fan comes to rest.
            if (m_offset > -kSnap) break;
            return false;
        case SettleLeft:
            m_offset *= kSettle;
            if (m_offset < kSnap) break;
            return false;
        case PagingNext:
            if (static_cast<float>(m_current) >= m_affordableEnd - 1) {
                m_paging = SettleRight;
                return false;
            }
            // Speed falls from 12 by one a frame down to 8. From -50 the offset runs -61, -71,
            // -80, -88, -96, then wraps to -1.5 and settles.
            m_speed = std::max(m_speed - 1, kMinPagingSpeed);
            m_offset -= m_speed;
            if (m_offset <= -kStep) {
                m_offset += kStep;
                ++m_current;
                m_paging = SettleRight;
            }
            return false;
        case PagingPrevious:
            if (m_current <= m_first) {
                m_paging = SettleLeft;
                return false;
            }
            m_speed = std::max(m_speed - 1, kMinPagingSpeed);
            m_offset += m_speed;
            if (m_offset >= kStep) {
                m_offset -= kStep;
                m_current = std::max(m_current - 1, 0);
                m_paging = SettleLeft;
            }
            return false;
        default:
            return false;
    }
    m_offset = 0;
    m_paging = PagingIdle;
    return true;
}

int CardStrip::clampRoll(int n) const {
    if (n >= 0) {
        // Forward rolls stop at the strip's last card, affordable or not: with 10 cards and centre
        // 7, 5 steps become 2. Backward rolls stop at the page's first card.
        n = std::min(n, m_cards - m_current - 1);
        return n > 0 ? n : 0;
    }
    return std::max(n, m_first - m_current);
}

float CardStrip::rollSpeed(int steps, float seconds) {
    // A roll of no steps lasts no time: its speed is 0, not 0/0.
    if (steps == 0 || !(seconds > 0)) return 0.0f;
    return static_cast<float>(steps) * kStep / seconds;
}

void CardStrip::startRoll(int steps, float seconds) {
    m_rollSteps = clampRoll(steps);
    // Speed comes from the clamped steps, so a shortened roll still takes the full time: 2 steps
    // in 0.4 seconds give 472.5 units a second.
    m_rollSpeed = rollSpeed(m_rollSteps, seconds);
    m_rolling = m_rollSteps != 0;
    m_paging = PagingIdle;
}

void CardStrip::advanceRoll(float dt) {
    if (!m_rolling) return;
    m_offset -= m_rollSpeed * dt;
    // Having reached its end, the roll holds there, still counted as rolling, until it is ended
    // with the new centre.
    float end = -static_cast<float>(m_rollSteps) * kStep;
    // The fan never passes the card the roll ends on.
    if ((m_rollSteps > 0 && m_offset < end) || (m_rollSteps < 0 && m_offset > end)) m_offset = end;
}

void CardStrip::endRoll(int centre) {
    m_rolling = false;
    m_rollSteps = 0;
    m_offset = 0;
    setCurrent(centre);
}
