// The guild's members: one row each with the manage button the player's post allows over that
// member (normal mode), or a pick button on every row for an auction allotment (allot mode); and
// the option popup over one member (appoint, demote, kick).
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

class GuildMemberListView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_administrate.csb";
    enum MemberListViewState { StateNormal = 0, StateAllot = 1 };

    static GuildMemberListView* create(MemberListViewState mode = StateNormal);
    virtual bool init(MemberListViewState mode);
    void reLoad();
    void onButton(eng::ui::Widget* sender);
    void onUpdate(void* target, UpdateListenerEvent& event);

    eng::ui::ListView* getList() const { return m_list; }
    std::string getDescription() const override { return "GuildMemberListView"; }

  protected:
    GuildMemberListView() = default;
    ~GuildMemberListView() override;
    using PopBox::init;

  private:
    MemberListViewState m_mode = StateNormal;
    bool m_membersChanged = false;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::Widget* m_template = nullptr;
    std::vector<tw::Ref<tw::Kro::KroGuildMenber>> m_members;
};

class GuildMemberOptionView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_tuituan.csb";

    static GuildMemberOptionView* create(tw::Kro::KroGuildMenber* member);
    virtual bool init(tw::Kro::KroGuildMenber* member);
    void onButton(const std::string& name);
    std::string getDescription() const override { return "GuildMemberOptionView"; }

  protected:
    GuildMemberOptionView() = default;
    ~GuildMemberOptionView() override = default;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    tw::Ref<tw::Kro::KroGuildMenber> m_member;
};
