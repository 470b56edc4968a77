// The nickname popup: a typed or dice-rolled name, checked by the nickname rules, sent free the
// first time and for diamonds after. Opened from the profile card, or by the city while the naming
// guide is not over (its opening ends that guide).
#pragma once

#include <functional>
#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/EditBox.h"
class UpdateListenerEvent;

class ModifyNickNamePopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "huanmingzi.csb";
    static constexpr int kNamingGuide = 33;
    static constexpr int kStepDice = 55;
    static constexpr int kGuideRename = 14;
    static constexpr int kStepRenameClosed = 85;

    static ModifyNickNamePopBox* create();
    bool init() override;
    // The popup that opened this one, refreshed after a change (none: opened by the city).
    void setOwner(PopBox* owner, std::function<void()> refresh) {
        m_owner = owner;
        m_refreshOwner = std::move(refresh);
    }
    // Checks the typed name and sends it (needPay: asks for the diamonds first).
    void onReqUpdate(bool needPay);
    static std::string randomName();
    // The name of the tables' first part `i` and second part `j`.
    static std::string nameOf(int i, int j);
    void onButtonTouchEvent(const std::string& widget);
    eng::ui::EditBox* getEditBox() const { return m_edit.get(); }

    std::string getDescription() const override { return "ModifyNickNamePopBox"; }

  protected:
    ModifyNickNamePopBox() = default;
    ~ModifyNickNamePopBox() override;

  private:
    void onRenamed();

    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<eng::ui::EditBox> m_edit;
    eng::RefPtr<PopBox> m_owner;
    std::function<void()> m_refreshOwner;
};
