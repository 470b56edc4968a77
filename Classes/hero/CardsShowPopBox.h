// The action cards of two lists, each under its own header, in a wrapping grid; a tapped card is
// shown enlarged until the next tap. What the lists mean is the opener's to say.
#pragma once

#include <string>
#include <vector>

#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/list/FTableView.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

class CardsShowPopBox : public PopBox {
  public:
    static constexpr int kCardTag = 100;
    static constexpr float kHeaderGap = 10;

    static CardsShowPopBox* create();
    bool init() override;
    // Either list may be null, which counts as empty; repeated ids show once.
    void reLoadWithData(const std::vector<unsigned>* first, const std::vector<unsigned>* second);
    // Appends each id of `in` that `out` does not hold yet, in order.
    static void resetData(std::vector<unsigned>& out, const std::vector<unsigned>* in);
    void onFTableListener(eng::Ref* sender, FTableViewEventType type);
    // The enlarged card; null does nothing.
    void showInfo(eng::Node* card);

    FTableView* getList() const { return m_list; }
    std::string getDescription() const override { return "CardsShowPopBox"; }

  protected:
    CardsShowPopBox() = default;
    ~CardsShowPopBox() override;

  private:
    void appendSection(eng::ui::Widget* header, const std::vector<unsigned>& ids);

    eng::RefPtr<eng::ui::Widget> m_root;
    FTableView* m_list = nullptr;
    eng::ui::Widget* m_panel = nullptr;
    eng::RefPtr<eng::ui::Widget> m_firstHeader;
    eng::RefPtr<eng::ui::Widget> m_secondHeader;
};
