// Live matchmaking: the player's card and line-up while queued, a cancel, the server's time-out,
// and once an opponent is found its heroes and the found timeline, then the live battle as soon as
// the timeline has ended and the server's start notice has come after the confirmation.
#pragma once

#include "Classes/arena/PvpMatchmaking.h"
#include "Classes/ui/base/PopBox.h"

class UpdateListenerEvent;

class PvpSearch : public PopBox {
  public:
    static constexpr const char* kLayout = "pvpsearch.csb";
    static constexpr const char* kArmatureFile = "ui_pvp.csb";
    static PvpSearch* create();
    bool init() override;
    void update(float dt) override;
    void onUpdate(UpdateListenerEvent& event);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // Any close but the machine's own leaves the queue.
    void close(bool immediately) override;
    const PvpMatchmaking& machine() const { return m_machine; }
    std::string getDescription() const override { return "PvpSearch"; }

  protected:
    PvpSearch() = default;
    ~PvpSearch() override;

  private:
    void apply(PvpMatchmaking::Effect effect, const std::string& message, int32_t result);
    void onSearchSuccess();
    void sendCancel();
    eng::ui::Widget* m_root = nullptr;
    PvpMatchmaking m_machine;
    bool m_ownClose = false;
};
