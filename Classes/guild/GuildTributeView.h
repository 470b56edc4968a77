// The tribute hall: up to three tribute options of the own guild record, paid a limited number of
// times; the server prices them and hands out the rewards.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class UpdateListenerEvent;

class GuildTributeView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_xiangtang.csb";
    static constexpr const char* kRewardTitle = "奖励";
    static constexpr int kOptions = 3;

    static GuildTributeView* create();
    bool init() override;
    void reLoad();
    void onButton(eng::ui::Widget* sender);
    void onUpdate(void* target, UpdateListenerEvent& event);
    std::string getDescription() const override { return "GuildTributeView"; }

  protected:
    GuildTributeView() = default;
    ~GuildTributeView() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    bool m_bound[kOptions] = {};
};
