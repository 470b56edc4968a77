// The head picker: the fifteen default heads and the heads of the player's own heroes in a list
// that joins the popup once it has scaled in; a press sends the head with the current name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"

class FTableView;

class ChangeHeadPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "huantouxiang.csb";
    static constexpr int kDefaultHeadCount = 15;
    static const int g_iDeafultHeadId[kDefaultHeadCount];
    static constexpr int kDefaultTag = 1000;
    static constexpr int kHeroTag = 10000;
    static constexpr int kColumns = 5;

    static ChangeHeadPopBox* create();
    bool init() override;
    void onPopboxEnterTransitionDidFinish() override;
    // The popup that opened this one, refreshed after a change (none: opened by the city).
    void setOwner(PopBox* owner, std::function<void()> refresh) {
        m_owner = owner;
        m_refreshOwner = std::move(refresh);
    }
    // The head of a pressed cell, 0 for none.
    unsigned headOfTag(int tag) const;
    void onHeadPressed(int tag);
    FTableView* getList() const { return m_list.get(); }

    std::string getDescription() const override { return "ChangeHeadPopBox"; }

  protected:
    ChangeHeadPopBox() = default;
    ~ChangeHeadPopBox() override;

  private:
    eng::ui::Widget* makeGrid(const std::vector<unsigned>& heads, int firstTag, eng::ui::Widget* band);

    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<FTableView> m_list;
    eng::RefPtr<PopBox> m_owner;
    std::function<void()> m_refreshOwner;
    std::vector<unsigned> m_heroHeads;
    eng::Size m_cell;
};
