// The guild's settings, for its president and vice-presidents: the icon, the join rule and level,
// and the notice, sent in one request when anything changed; and leaving (or, for the last
// member, dissolving) the guild.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/EditBox.h"

namespace eng {
namespace ui {
class TextField;
}
}  // namespace eng
class UpdateListenerEvent;

class GuildSet : public PopBox, public eng::ui::EditBoxDelegate {
  public:
    static constexpr const char* kLayout = "guild_set.csb";
    static constexpr const char* kJoinDirectly = "直接加入";
    static constexpr const char* kJoinByRequest = "需要申请";
    static constexpr const char* kLeaveQuery = "您确认要退出社团【%s】吗？";
    static constexpr const char* kDissolveQuery = "您确认要解散社团【%s】吗？";
    static constexpr const char* kSensitiveRefused = "您输入的文字含有敏感词，请重新输入！";

    static GuildSet* create();
    bool init() override;
    void editBoxReturn(eng::ui::EditBox* editBox) override;

    void reLoad();
    void setIcon(unsigned short iconId);
    void reLoadTextFieldCount();
    void onButton(const std::string& name);
    void onUpdate(void* target, UpdateListenerEvent& event);

    eng::ui::EditBox* getEditBox() const { return m_edit; }
    std::string getDescription() const override { return "GuildSet"; }

  protected:
    GuildSet() = default;
    ~GuildSet() override;
    using PopBox::init;

  private:
    void showJoinRule();
    eng::RefPtr<eng::ui::TextField> m_field;
    eng::ui::EditBox* m_edit = nullptr;
    eng::ui::Widget* m_root = nullptr;
    bool m_joinDirectly = false;
    int m_joinLevel = 0;
    unsigned short m_icon = 0;
};
