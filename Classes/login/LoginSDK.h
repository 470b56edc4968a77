// The start screen: the cover artwork with its intro animation, the server panel with the
// selected server, the start and change-account buttons, the version text and the server list
// on top. Taps become the login controller's flow operations; once the game-server login has
// succeeded the start button no longer reacts; the back key goes to the channel service.
#pragma once

#include <string>
#include <vector>

#include "Classes/login/LoginBaseLayer.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Vector.h"

namespace eng {
class Armature;
class Event;
enum class KeyCode : int;
namespace ui {
class Text;
}
}  // namespace eng
class ServerListView;

class LoginSDK : public LoginBaseLayer {
  public:
    static constexpr const char* kLayout = "denglujiemian.csb";
    static constexpr const char* kCoverArmature = "fengmian";
    static constexpr const char* kTitleArmature = "fengmian_ch";
    // The back animation's two fire bones; a fire animation joins each as "<name>2".
    static constexpr const char* kFireBones[2] = {"huo1", "huo2"};
    static constexpr const char* kTitleClosingMovement = "ch_jieshu";
    // The channel whose edition carries its own logo and no intro.
    static constexpr unsigned kOwnLogoChannel = 2;
    // The game-server login event the network handler re-dispatches after success.
    static constexpr int kLoginDoneEvent = 6;
    static constexpr int kFireTag = 100;

    static LoginSDK* create();
    bool init() override;
    ~LoginSDK() override;

    void onServerList(const std::vector<tw::Kro::KroServerInfo>& list) override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) override;
    void onKeyReleased(eng::KeyCode keyCode, eng::Event* event) override;

    eng::ui::Widget* getRootWidget() const { return m_pRootWidget; }
    ServerListView* getServerListView() const { return m_pServerListView; }
    bool isIntroOver() const { return m_bIntroOver; }

    std::string getDescription() const override { return "LoginSDK"; }

  protected:
    LoginSDK();

  private:
    eng::ui::Widget* widget(const char* name) const;
    void buildCover();
    void addFire(eng::Armature* back, const char* fireBone, int movement);
    void keepScheduled(eng::Armature* armature);
    void replayIdle(eng::Armature* idle);
    void onIntroEnd();
    void onServerSelected();
    // The number of saved accounts.
    static size_t savedAccounts();

    eng::ui::Widget* m_pRootWidget = nullptr;
    eng::ui::Text* m_pServerNameLabel = nullptr;
    ServerListView* m_pServerListView = nullptr;
    eng::Vector<eng::Armature*> m_armatures;
    // The idle animation lives outside the screen: held here, not by a parent.
    eng::RefPtr<eng::Node> m_idleHolder;
    bool m_bIntroOver = false;
    bool m_bOwnLogo = false;
};
