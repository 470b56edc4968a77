// The hero picker of an open hire task: the heroes that may be sent (the task's recommended ones
// first), twelve a page; between the task's minimum and maximum picked, with the duration and
// chance the choice gives; "Button_go" sends the take action.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

namespace eng {
namespace ui {
class PageView;
}
}  // namespace eng

class GuildTaskSelectPlayerView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_renwu.csb";
    static constexpr const char* kMarkLayout = "CardSelected.csb";
    static constexpr const char* kFull = "人数已满！";
    static constexpr const char* kTooFew = "人数不足！";
    static constexpr int kPerPage = 12;
    static constexpr int kMarkTag = 100;

    static GuildTaskSelectPlayerView* create(const tw::Ref<tw::Kro::KroGuildTask>& task);
    virtual bool init(const tw::Ref<tw::Kro::KroGuildTask>& task);

    void sortRole();
    void initHeadIcon();
    void onPageTo(int page);
    void onClickHead(eng::ui::Widget* cell);
    void reLoadSelectHeads();
    void reLoadTime();
    void onButton(eng::ui::Widget* sender);

    const std::vector<uint32_t>& order() const { return m_order; }
    std::vector<uint32_t> chosenHeroes() const;
    std::string getDescription() const override { return "GuildTaskSelectPlayerView"; }

  protected:
    GuildTaskSelectPlayerView() = default;
    ~GuildTaskSelectPlayerView() override = default;
    using PopBox::init;

  private:
    eng::ui::Widget* headCell(uint32_t heroId, int position, const char* name, bool recommended);
    tw::Ref<tw::Kro::KroGuildTask> m_task;
    eng::ui::Widget* m_left = nullptr;
    eng::ui::Widget* m_right = nullptr;
    eng::ui::Widget* m_go = nullptr;
    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<eng::ui::Widget> m_mark;
    eng::ui::PageView* m_pages = nullptr;
    int m_page = 0;
    int m_pageCount = 1;
    std::vector<int> m_selected;
    std::vector<eng::RefPtr<eng::ui::Widget>> m_cells;
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_recommended;
};
