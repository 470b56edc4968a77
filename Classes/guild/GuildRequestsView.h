// The players who asked to join the guild: accept or refuse each, or refuse all listed at once.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng
class UpdateListenerEvent;

class GuildRequestsView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_information.csb";
    static constexpr uint32_t kPageSize = 50;

    static GuildRequestsView* create();
    bool init() override;
    // Asks for the first page again.
    void refrush();
    void reLoad();
    void onButton(eng::ui::Widget* sender);
    void onUpdate(void* target, UpdateListenerEvent& event);

    eng::ui::ListView* getList() const { return m_list; }
    std::string getDescription() const override { return "GuildRequestsView"; }

  protected:
    GuildRequestsView() = default;
    ~GuildRequestsView() override;
    using PopBox::init;

  private:
    uint32_t m_drawFrom = 0;
    uint16_t m_kept = 0;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::RefPtr<eng::ui::Widget> m_template;
    std::vector<tw::Ref<tw::Kro::KroGuildMenber>> m_requests;
};
