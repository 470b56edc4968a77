#pragma once

// The reveal of a draw's rewards, one icon at a time: an icon starts only after the one before
// has arrived (a hero's only after its popup closed) and 0.09 s of frame time has gathered while
// the reveal could go on. The screen asks it every frame what to do.
namespace recruit {

class RevealSequencer {
  public:
    enum class Step {
        Wait,     // nothing this frame
        Launch,   // fly the icon of `index()`; when `last()` also bring the panels back
        Restore,  // the draw brought nothing: bring the panels and buttons back at once
    };
    static constexpr float kGap = 0.09f;

    // A reply with `count` rewards; the reveal waits for the chest to open.
    void begin(int count);
    // The chest is open: the reveal may start.
    void opened() { m_continue = true; }
    Step step(float dt);
    // An icon landed: a hero's waits for its popup, anything else lets the next one go.
    void arrived(bool hero);
    // A hero's popup went (its OK code or its destruction, whichever comes first): the reveal
    // goes on once per popup.
    void heroPopupClosed();
    // The panels are back (the busy state ends with them).
    void finished() { m_busy = false; }

    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    int index() const { return m_launched; }
    bool last() const { return m_launched + 1 == m_count; }
    bool waitingForHero() const { return m_heroWait; }

  private:
    int m_next = 0, m_count = 0, m_launched = -1;
    float m_timer = 0;
    bool m_continue = false, m_busy = false, m_heroWait = false;
};

}  // namespace recruit
