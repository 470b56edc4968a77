// A red bonus of the chat opened for the player: whose it is, the shares left, what the player got
// (or that a share was taken before), and everyone who opened it with their amounts.
#pragma once

#include <string>

#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/ui/base/PopBox.h"

namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng
class UpdateListenerEvent;

class GuildRedBonusList : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_hongbao.csb";
    static constexpr const char* kOwnerSuffix = "的红包";
    static constexpr const char* kLeftPrefix = "剩余";
    static constexpr const char* kLeftSuffix = "个红包";
    static constexpr const char* kGot = "您获得了";
    static constexpr const char* kTakenBefore = "您已经领过了~";
    static constexpr const char* kRewardTitle = "奖励";

    static GuildRedBonusList* create(unsigned long long id);
    virtual bool init(unsigned long long id);
    void reload(tw::Kro::KroGuildOpenRedBonusEvent& answer);
    std::string getDescription() const override { return "GuildRedBonusList"; }

  protected:
    GuildRedBonusList() = default;
    ~GuildRedBonusList() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
};
