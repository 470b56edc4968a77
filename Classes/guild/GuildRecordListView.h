// Who received which item of the guild auction house, and how: allotted by the president or won
// at auction.
#pragma once

#include <string>

#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/ui/base/PopBox.h"

class GuildRecordListView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_jilu.csb";
    static constexpr const char* kAllotted = "队长分配";
    static constexpr const char* kWon = "拍卖所得";

    static GuildRecordListView* create();
    bool init() override;
    void reload(tw::Kro::KroGuildAuctionRecordsEvent* records);
    std::string getDescription() const override { return "GuildRecordListView"; }

  protected:
    GuildRecordListView() = default;
    ~GuildRecordListView() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_template = nullptr;  // part of m_root's tree, outside the list
};
