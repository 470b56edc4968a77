// Founding a guild: the name typed, checked (no spaces, no sensitive words) and sent; the
// headquarters opens once the server's player data show the new guild.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

namespace eng {
namespace ui {
class EditBox;
}
}  // namespace eng
class UpdateListenerEvent;

class GuildCreateView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_huanmingzi.csb";
    static constexpr int kFoundingPrice = 1000;  // shown only: the server checks the balance
    static constexpr const char* kSpaceRefused = "亲，名字不能包含空格！";
    static constexpr const char* kSensitiveRefused = "您输入的文字含有敏感词，请重新输入！";

    static GuildCreateView* create();
    bool init() override;
    void onButton(const std::string& name);
    void onUpdate(void* target, UpdateListenerEvent& event);
    std::string getDescription() const override { return "GuildCreateView"; }

  protected:
    GuildCreateView() = default;
    ~GuildCreateView() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    eng::ui::EditBox* m_edit = nullptr;
};
