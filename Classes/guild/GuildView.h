// The guild headquarters (view 18 for a player in a guild): the own guild's summary, the
// management buttons of the player's post, the presidency countdown, and the way to every other
// guild screen. The only screen that stores the own guild record: on every guild information answer.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class UpdateListenerEvent;

class GuildView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_zongbu.csb";
    static constexpr const char* kLeaveQuery = "您确认要退出社团【%s】吗？";

    static GuildView* create();
    bool init() override;
    void update(float dt) override;

    // Fills the popup from the own guild record; nothing without one.
    void reLoad();
    void onButton(const std::string& name);
    void onUpdate(void* target, UpdateListenerEvent& event);
    std::string getDescription() const override { return "GuildView"; }

  protected:
    GuildView() = default;
    ~GuildView() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    eng::Node* m_redSpot = nullptr;
    bool m_presidencyBound = false;
};
