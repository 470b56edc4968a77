// The guild list for a player without a guild: the first guilds (filtered by a searched name), one
// row a frame, with the player's application state on each; joining, a guild's profile, and the
// founding popup. As soon as the player record shows a guild it gives way to the headquarters.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

namespace eng {
namespace ui {
class EditBox;
class ListView;
}  // namespace ui
}  // namespace eng
class UpdateListenerEvent;
class GuideStep;

class GuildSearchView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_community.csb";
    static constexpr uint32_t kPageSize = 20;
    static constexpr int kHelpKey = 5;
    static constexpr int kGuideStep = 64;
    static constexpr int kGuideCatcherTag = 2457;

    static GuildSearchView* create();
    bool init() override;
    void update(float dt) override;

    // Asks for the first guilds whose name holds the text (every guild for "").
    void searchGuild(const std::string& text);
    void reLoad();
    void resetItem(eng::ui::Widget* row, const tw::Kro::KroGuildInfo& guild);
    void onButton(eng::ui::Widget* sender);
    void onUpdate(void* target, UpdateListenerEvent& event);
    bool onGuideStep(GuideStep* step, bool shown);

    eng::ui::ListView* getList() const { return m_list; }
    const std::vector<tw::Ref<tw::Kro::KroGuildInfo>>& guilds() const { return m_guilds; }
    std::string getDescription() const override { return "GuildSearchView"; }

  protected:
    GuildSearchView() = default;
    ~GuildSearchView() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::EditBox* m_edit = nullptr;
    eng::RefPtr<eng::ui::Widget> m_template;
    std::vector<tw::Ref<tw::Kro::KroGuildInfo>> m_guilds;
    int m_nextRow = -1;
    // The guild whose join button was pressed last; its answer marks it wherever it now stands.
    uint32_t m_joinedGuild = 0;
};
