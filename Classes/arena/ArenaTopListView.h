// The arena ladder: the first 50 players as the server orders them, the top three in their own
// cell styles with their line-ups, every later row with its rank; a row opens the player.
#pragma once

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"

class UpdateListenerEvent;
namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng

class ArenaTopListView : public PopBox {
  public:
    static constexpr const char* kLayout = "arena_toplist.csb";
    static constexpr int kTemplates = 4;
    static ArenaTopListView* create();
    bool init() override;
    void onPopboxEnterTransitionDidFinish() override;
    void onUpdate(UpdateListenerEvent& event);
    // One row, or null when the index is not below the ladder's size.
    eng::ui::Widget* createListItem(unsigned index);
    void onSelected(long index);
    eng::ui::ListView* getList() const { return m_list; }
    std::string getDescription() const override { return "ArenaTopListView"; }

  protected:
    ArenaTopListView() = default;
    ~ArenaTopListView() override;

  private:
    eng::ui::ListView* m_list = nullptr;
    // Held: a template may sit inside the list, which is emptied on every ladder.
    eng::RefPtr<eng::ui::Widget> m_templates[kTemplates];
};
