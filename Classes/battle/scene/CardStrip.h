// The action-card strip without any drawing: the fan's geometry, which card is at the centre, the
// horizontal offset while swiping and paging, the lift of a card dragged up, and how a touch is
// classified. The battle scene places its card sprites from it each frame.
#pragma once

class CardStrip {
  public:
    // Design units of the strip container.
    static constexpr float kCentreX = 110.0f;
    static constexpr float kCentreY = 104.0f;
    static constexpr float kCardWidth = 168.0f;
    static constexpr float kCardHeight = 210.0f;
    static constexpr float kArcRadius = 1280.0f;
    static constexpr float kStep = kCardWidth * 9.0f * 0.0625f;  // 94.5
    static constexpr float kCentreZone = kCardWidth / 4.0f;      // 42
    // A touch that begins this high or higher is not the strip's.
    static constexpr float kTouchTop = 320.0f;
    // Movement that decides the kind of drag, and the lift that plays the card.
    static constexpr float kVerticalDecide = 20.0f;
    static constexpr float kHorizontalDecide = 10.0f;
    static constexpr float kPlayLift = 20.0f;
    static constexpr float kPagingSpeed = 12.0f;
    static constexpr float kMinPagingSpeed = 8.0f;
    static constexpr float kRollSecondsPerStep = 0.2f;

    enum Paging { PagingIdle = 0, PagingNext = 1, PagingPrevious = 2, SettleRight = 3, SettleLeft = 4 };
    // What a released touch did.
    enum Release { ReleaseNothing, ReleasePaging, ReleaseSettling, ReleaseSpringBack, ReleasePlay };

    // The fan's geometry for a card whose x is x.
    static float cardY(float x);
    static float cardScale(float x);
    static float cardAngle(float x, float y);
    static int faceOpacity(float x);

    // A new strip of `cards` cards (the first turn's view).
    void reset(int cards);
    void setCardCount(int cards) { m_cards = cards < 0 ? 0 : cards; }
    // The cards the side can afford this turn: from `first`, `span` more after it.
    void updatePage(int first, int span);
    void setCurrent(int index) { m_current = index < 0 ? 0 : index; }

    // Touches, in the strip's space. Began answers false when the strip takes no touch at all.
    bool touchBegan(float x, float y, bool playerTurn, bool resyncing);
    void touchMoveDrag(float x, float y);
    Release touchUpDrag();
    // Guide locks: while set, touch x (horizontal) or y (vertical) reads as 0.
    void setLocks(bool horizontal, bool vertical) {
        m_lockX = horizontal;
        m_lockY = vertical;
    }

    // Per frame: the centre moves while a swipe passes a whole step; then paging and settling. The
    // second answers true in the frame the fan snapped to rest on a centre card.
    void followDrag();
    bool updateDragPage();

    // An automatic roll of n cards over the controller's time: the steps actually shown (clamped to
    // the strip) and the speed in units a second (0 for a roll of no steps).
    int clampRoll(int steps) const;
    static float rollSpeed(int steps, float seconds);
    void startRoll(int steps, float seconds);
    void advanceRoll(float dt);
    void endRoll(int centre);
    bool isRolling() const { return m_rolling; }

    // The x of card i in the fan, and whether it is gray in the current layout.
    float cardX(int index) const;
    bool isGrayInLayout(int index) const;
    bool isGrayInPage(int index) const;

    int cards() const { return m_cards; }
    int current() const { return m_current; }
    int first() const { return m_first; }
    int affordableCount() const { return m_affordableCount; }
    float affordableEnd() const { return m_affordableEnd; }
    float offset() const { return m_offset; }
    float lift() const { return m_lift; }
    int paging() const { return m_paging; }
    bool isActive() const { return m_active; }
    bool isDraggingHorizontally() const { return m_horizontal; }
    bool isDraggingVertically() const { return m_vertical; }

  private:
    int m_cards = 0;
    int m_current = 0;
    int m_first = 0;
    int m_affordableCount = 1;
    float m_affordableEnd = 0;
    float m_offset = 0;
    float m_lift = 0;
    float m_speed = 0;
    int m_paging = PagingIdle;
    bool m_active = false;
    bool m_vertical = false;
    bool m_horizontal = false;
    bool m_lockX = false;
    bool m_lockY = false;
    float m_lastX = 0;
    float m_startY = 0;
    bool m_rolling = false;
    int m_rollSteps = 0;
    float m_rollSpeed = 0;
};
