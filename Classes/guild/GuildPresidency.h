// Buying the guild's presidency while its countdown runs, and the guild ranking by activity or by
// level.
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

class GuildBuyPresidentPopBox : public PopBox {
  public:
    // The layout init builds from; a failure to load it makes create return null.
    static constexpr const char* kLayout = "guild_goumai.csb";

    static GuildBuyPresidentPopBox* create();
    bool init() override;
    void onButton(const std::string& name);
    std::string getDescription() const override { return "GuildBuyPresidentPopBox"; }

  protected:
    GuildBuyPresidentPopBox() = default;
    ~GuildBuyPresidentPopBox() override = default;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
};

class GuildTopListPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_paihang.csb";
    // Lies outside the range selectType accepts, so it can't be mistaken for a real tab.
    static constexpr uint8_t kNoTab = 0xFF;

    static GuildTopListPopBox* create();
    bool init() override;
    void selectType(unsigned char kind);
    void reload();
    void onUpdate(void* target, UpdateListenerEvent& event);

    eng::ui::ListView* getList() const { return m_list; }
    uint8_t currentTab() const { return m_tab; }
    std::string getDescription() const override { return "GuildTopListPopBox"; }

  protected:
    GuildTopListPopBox() = default;
    ~GuildTopListPopBox() override;
    using PopBox::init;

  private:
    // The list time of the latest reply, 0 until one arrives.
    int64_t m_date = 0;
    // Holds kNoTab only until init selects the activity ranking.
    uint8_t m_tab = kNoTab;
    // In row order: a tapped row's index is looked up here, so a new list must be followed by
    // reload.
    std::vector<tw::Ref<tw::Kro::KroGuildInfo>> m_guilds;
    eng::ui::Widget* m_root = nullptr;
    // Indexed by ranking type; selectType skips a null entry.
    eng::ui::Widget* m_tabs[2] = {};
    eng::ui::ListView* m_list = nullptr;
    // The row that reload clones, itself kept hidden between rebuilds.
    eng::ui::Widget* m_template = nullptr;
};
