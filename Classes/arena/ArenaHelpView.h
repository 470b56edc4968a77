// The arena's static help page: its rules are part of the layout; a tap outside the page or its
// close button closes it.
#pragma once

#include "Classes/ui/base/PopBox.h"

class ArenaHelpView : public PopBox {
  public:
    static constexpr const char* kLayout = "arena_help.csb";
    static ArenaHelpView* create();
    bool init() override;
    eng::ui::Widget* getRoot() const { return m_root; }
    std::string getDescription() const override { return "ArenaHelpView"; }

  protected:
    ArenaHelpView() = default;
    ~ArenaHelpView() override {}

  private:
    eng::ui::Widget* m_root = nullptr;
};
