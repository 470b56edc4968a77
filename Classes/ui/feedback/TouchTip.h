// The press-and-hold tooltip of a widget: while a finger rests on the widget a tip made by the
// factory stands above it, kept inside the window; it goes when the finger slides away or lifts.
#pragma once

#include <functional>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

class TouchTip : public eng::Ref {
  public:
    // Local z-order of a shown tip on the scene: above popups, below the toast.
    static const int TIP_Z = 900000;
    // Gap between the widget's top and the tip's base.
    static constexpr float TIP_GAP = 10.0f;
    // A finger that slides this far from where it went down takes the tip away.
    static constexpr float SLIDE_DISTANCE = 20.0f;

    using Factory = std::function<eng::Node*(eng::ui::Widget* widget, unsigned userData)>;
    using ShownCallback = std::function<void(TouchTip* tip, eng::ui::Widget* tipWidget)>;

    // Autoreleased. The owner keeps it alive while the widget can be touched.
    static TouchTip* create(eng::ui::Widget* widget, const Factory& factory, unsigned userData);
    bool init(eng::ui::Widget* widget, const Factory& factory, unsigned userData);

    // Where a tip whose lower left corner lies `anchorInPoints` below-left of p, of the given size,
    // must stand so that it lies inside the window (pushed right/up first, then left/down).
    static eng::Vec2 clampIntoWindow(eng::Vec2 p, const eng::Vec2& anchorInPoints, const eng::Size& tipSize,
                                     const eng::Size& window);

    virtual void onTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    void setUserData(void* data) { m_userPointer = data; }
    void* getUserData() const { return m_userPointer; }
    void setUserObject(eng::Ref* object) { m_userObject = object; }
    eng::Ref* getUserObject() const { return m_userObject.get(); }
    eng::Node* getTip() const { return m_tip.get(); }
    eng::ui::Widget* getWidget() const { return m_widget; }

    ShownCallback m_shownCallback;

  protected:
    TouchTip() = default;
    ~TouchTip() override;

  private:
    void showTip();
    void removeTip();

    Factory m_factory;
    eng::ui::Widget* m_widget = nullptr;  // borrowed: the widget's owner keeps this object
    eng::RefPtr<eng::Node> m_tip;
    unsigned m_userData = 0;
    void* m_userPointer = nullptr;
    eng::RefPtr<eng::Ref> m_userObject;
};
