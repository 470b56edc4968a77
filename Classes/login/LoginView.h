// The saved accounts: the selected one in the header, a drop-down list of every saved account
// and "其他账号" (another account), deleting one after a query, and the way to registration or
// to binding the device account.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Widget.h"

class AccountData;
class LoginViewHost;
class SaveDatas;
namespace eng {
namespace ui {
class ListView;
class Text;
}  // namespace ui
}  // namespace eng

class LoginView : public PopBox {
  public:
    static constexpr const char* kLayout = "yijianzhuce.csb";
    static constexpr const char* kOtherAccount = "其他账号";
    static constexpr float kListSeconds = 0.3f;
    static const size_t kLongestShownName = 16;
    static const size_t kShortenedNameBytes = 12;

    static LoginView* create();
    bool init() override;
    void update(float dt) override;
    void setController(LoginViewHost* controller) { m_pController = controller; }

    // The name as the header shows it: whole up to 16 bytes, else its first 12 bytes (never
    // half a character) and "...".
    static std::string shownName(const std::string& name);

    // Row i of the saved accounts; the row after the last one is "其他账号".
    void addAccount(int index);
    void onSelectAccount(AccountData* account);
    void showAccountList(bool open);

    virtual void onButtonTouchEvent(const std::string& button);
    virtual void onButtonDeleteTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    virtual void onButtonSelectTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    AccountData* getSelected() const { return m_pSelected; }
    bool isListOpen() const { return m_bListOpen; }

    std::string getDescription() const override { return "LoginView"; }

  protected:
    LoginView() = default;

  private:
    // The position of the named account among the saved ones, -1 when it is not there.
    int savedIndexOf(const std::string& name) const;

    LoginViewHost* m_pController = nullptr;
    eng::ui::Widget* m_pRootWidget = nullptr;
    eng::ui::Widget* m_pTemplateRow = nullptr;
    eng::ui::Widget* m_pListImage = nullptr;
    eng::ui::Text* m_pNameLabel = nullptr;
    eng::ui::ListView* m_pListView = nullptr;
    int m_deleteIndex = -1;
    bool m_bListOpen = false;
    AccountData* m_pSelected = nullptr;
    SaveDatas* m_pSaves = nullptr;
    // The account the delete query was for: rows and saves may have moved since.
    std::string m_deleteName;
};
