// A mail's detail: title, body, signature and, for a mail with rewards, the amounts and items with
// the button that collects them. Shows the network handler's detail on show.
#pragma once

#include <string>

#include "Classes/protocol/KroMailInfo.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

class UpdateListenerEvent;

class MailInfoView : public PopBox {
  public:
    static constexpr const char* kLayout = "mail-info.csb";
    static constexpr const char* kCollectCaption = "领取";
    static constexpr const char* kCloseCaption = "确定";
    static constexpr const char* kRewardTitle = "奖励";

    static MailInfoView* create();
    bool init() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onCollected(void* target, UpdateListenerEvent& event);

    std::string getDescription() const override { return "MailInfoView"; }

  protected:
    MailInfoView() = default;
    ~MailInfoView() override;
    using PopBox::init;

  private:
    void fillRewards(eng::ui::Widget* root);
    // Held: the handler lets go of its detail when the mail is collected.
    tw::Ref<tw::Kro::KroMailDetail> m_detail;
};
