// The guild adventure's rankings: the guilds that cleared a chapter (the first clear, then the
// fastest), and the players' damage on a chapter, on one of its stages, or on the world boss.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng
class UpdateListenerEvent;

class GuildChapterTopListView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_tongguan.csb";

    static GuildChapterTopListView* create(unsigned chapterId);
    virtual bool init(unsigned chapterId);
    void reload(tw::Kro::KroGuildChapterTopListEvent* event);

    eng::ui::ListView* getList() const { return m_list; }
    std::string getDescription() const override { return "GuildChapterTopListView"; }

  protected:
    GuildChapterTopListView() = default;
    ~GuildChapterTopListView() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
};

class GuildChapterHurtTopListView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_toplist.csb";
    // What is ranked: a chapter's damage, one stage's, or the world boss's.
    enum Kind { KindChapter = 0, KindSection = 1, KindWorldBoss = 2 };

    static GuildChapterHurtTopListView* create(int kind, int a, int b);
    virtual bool init(int kind, int a, int b);
    void setTitle(const std::string& text);
    void reLoad();

    eng::ui::ListView* getList() const { return m_list; }
    std::string getDescription() const override { return "GuildChapterHurtTopListView"; }

  protected:
    GuildChapterHurtTopListView() = default;
    ~GuildChapterHurtTopListView() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    std::vector<tw::Ref<tw::Kro::KroPvpPlayerInfo>> m_players;
};
