// The record numbers of a ranked-arena battle (the three values of the battle-result record)
// under an animated banner. Only its button closes it: the popup never counts as entered.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Widget.h"

class RecordPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "history.csb";
    static constexpr const char* kArmatureFile = "ui_lishixingao.csb";

    static RecordPopBox* create();
    bool init() override;
    // The banner; deliberately not the base's.
    void onPopboxEnterTransitionDidFinish() override;

    std::string getDescription() const override { return "RecordPopBox"; }

  protected:
    RecordPopBox() = default;
    ~RecordPopBox() override;

  private:
    eng::ui::Widget* m_root = nullptr;
    bool m_bannerShown = false;
};
