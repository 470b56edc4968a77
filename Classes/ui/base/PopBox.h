// The base of every popup: a modal layer that swallows every touch reaching it, dims the screen
// with a background layer (added to the scene by whoever shows the popup), scales in and out,
// closes on a tap outside its content once it stands, and takes the listeners of its whole
// subtree off the dispatcher the moment it starts closing.
#pragma once

#include <string>

#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Vector.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Widget.h"

class PopBox : public eng::Layer {
  public:
    static constexpr int kPopupZOrder = 800000;
    static constexpr uint8_t kBackgroundOpacity = 187;
    // Scale in, scale out and the background's fades.
    static constexpr float kAnimationSeconds = 0.2f;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // Takes the own listener off, the background layer and then the popup off their parents (the
    // parent's reference may be the last: nothing of the popup may be touched after it).
    virtual void remove();
    virtual void runEnterAction(bool animate);
    // The first close wins; removal always comes from an action, never from inside close.
    virtual void close(bool immediately);
    virtual void removeAllEventListeners();
    // Depth first: a node's children lose their listeners before the node itself.
    virtual void removeEventListeners(const eng::Vector<eng::Node*>& nodes);
    // Null while the background switch is off; else the one layer, at the popup's current z.
    virtual eng::LayerColor* getBackgroundColorLayer();
    virtual void setBackgroundAlpha(bool on);
    virtual bool isBackgroundAlpha();
    virtual bool isPopboxEnterTransitionDidFinish();
    virtual void onPopboxEnterTransitionDidFinish();
    virtual void onBtnCloseClick(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    virtual void registerBtnClose(eng::ui::Widget* widget);
    virtual void setRechargeSystemName(const std::string& name);
    virtual const std::string& getRechargeSystemName();

    // Touch off on the layout root, so that taps on its empty area reach the popup; content is
    // the rectangle that counts as inside (may be null: everything is outside).
    void addTouchEventListener(eng::ui::Widget* root, eng::ui::Widget* content);
    // True when the touch lies OUTSIDE the content widget (or there is none).
    bool checkTouchIn(eng::Touch* touch);

    // Takes the scene's closing popups off it at once (the scene calls it as it comes back on
    // stage, before its children enter). A scene pushed under another keeps its actions waiting,
    // so a popup that began closing just before or while it lay there would be drawn and swallow
    // touches again until its removal ran: it must never show again.
    static void removeClosingPopups(eng::Node* scene);

    // Taps outside do not close the popup; close still does.
    bool m_keepOpen = false;

    std::string getDescription() const override { return "PopBox"; }

  protected:
    PopBox() = default;
    ~PopBox() override;

    bool isClosing() const { return m_closing; }
    eng::ui::Widget* getContentWidget() const { return m_content.get(); }

  private:
    bool m_enterFinished = false;
    bool m_enteredAnimated = false;
    bool m_backgroundAlpha = false;
    eng::RefPtr<eng::LayerColor> m_background;
    eng::RefPtr<eng::ui::Widget> m_content;
    eng::RefPtr<eng::EventListenerTouchOneByOne> m_ownListener;
    bool m_beganOutside = false;
    bool m_closing = false;
    std::string m_rechargeSystemName;
};
