// The gift-code popup: sends a typed code and shows what it brought.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/EditBox.h"

class UpdateListenerEvent;

class ExchangeCodePopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "exchangecode.csb";

    static ExchangeCodePopBox* create();
    bool init() override;
    // Sends the code; an empty one sends nothing.
    void onReqUpdate(bool unused);
    void onButtonTouchEvent(const std::string& widget);

    std::string getDescription() const override { return "ExchangeCodePopBox"; }

  protected:
    ExchangeCodePopBox() = default;
    ~ExchangeCodePopBox() override;

  private:
    void onExchanged(UpdateListenerEvent& event);

    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<eng::ui::EditBox> m_edit;
};
