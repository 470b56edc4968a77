// The hire tasks: one cell per task slot with its state panel, countdown and buttons. Every task
// action but taking a task leaves from here; the list is asked for again after each answer and
// whenever a running or cooling countdown runs out.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng
class UpdateListenerEvent;

class GuildTaskView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_guyongbox.csb";
    static constexpr int kHelpKey = 9;
    static constexpr const char* kGiveUpQuery = "放弃任务将无法获得奖励。你真的要放弃吗？";
    static constexpr const char* kExchangeQuery = "你真的要换一个吗？会有不好的事情发生哦！~";
    static constexpr const char* kRewardTitle = "奖励";

    // Slot states as the server sends them.
    enum TaskState : uint8_t {
        StateOpen = 1,
        StateRunning = 2,
        StateSucceeded = 3,
        StateFailed = 4,
        StateCooling = 5,
        StateLocked = 6,
    };

    static GuildTaskView* create();
    bool init() override;
    void update(float dt) override;
    void reLoad();
    void onButton(eng::ui::Widget* sender);
    void onUpdate(void* target, UpdateListenerEvent& event);

    eng::ui::ListView* getList() const { return m_list; }
    const std::vector<tw::Ref<tw::Kro::KroGuildTask>>& tasks() const { return m_tasks; }
    std::string getDescription() const override { return "GuildTaskView"; }

  protected:
    GuildTaskView() = default;
    ~GuildTaskView() override;
    using PopBox::init;

  private:
    void fillCell(eng::ui::Widget* cell, const tw::Kro::KroGuildTask& task, int index);
    void bind(eng::ui::Widget* cell, const char* name, int index);
    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::Widget* m_template = nullptr;
    std::vector<tw::Ref<tw::Kro::KroGuildTask>> m_tasks;
};
