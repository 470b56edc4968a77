// The mailbox (view 7): the player's mails one row a frame, read or unread; a chosen mail opens its
// detail, asked for the first time and shown from the mail's cache after that.
#pragma once

#include <string>

#include "Classes/protocol/KroMailInfo.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/ListView.h"

class UpdateListenerEvent;

class MailView : public PopBox {
  public:
    static constexpr const char* kLayout = "mail_list.csb";
    static constexpr const char* kEmptyText = "暂无邮件";
    static constexpr int kGuideStepClosed = 85;
    static constexpr int kGuideMail = 25;

    static MailView* create();
    bool init() override;
    void update(float dt) override;

    // Empties the list and fills it again from the player record's mails.
    void reLoad();
    void resetItem(eng::ui::Widget* row, const tw::Ref<tw::Kro::KroMailInfo>& mail);
    void onListViewEvent(eng::Ref* sender, eng::ui::ListView::EventType type);
    void onUpdate(void* target, UpdateListenerEvent& event);

    eng::ui::ListView* getList() const { return m_list; }
    std::string getDescription() const override { return "MailView"; }

  protected:
    MailView() = default;
    ~MailView() override;
    using PopBox::init;

  private:
    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::RefPtr<eng::ui::Widget> m_template;
    size_t m_nextMail = 0;
};
