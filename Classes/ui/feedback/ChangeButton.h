// A two-state button over a layout widget: its "_normal" and "_selected" children are its two
// looks, and `selected` switches the look from code, without the click or the bounce. The owner
// keeps it alive by making it the widget's user object, and assigns the touch callback.
#pragma once

#include <functional>

#include "platform/engine/base/Ref.h"
#include "platform/engine/ui/Widget.h"

class ChangeButton : public eng::Ref {
  public:
    using TouchCallback = std::function<void(eng::Ref*, eng::ui::Widget::TouchEventType)>;

    // Autoreleased; null without a widget.
    static ChangeButton* create(eng::ui::Widget* widget);
    bool init(eng::ui::Widget* widget);

    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void clicked(bool on);
    void selected(bool on);
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;
    void setVisible(bool visible);
    bool isVisible() const;

    TouchCallback m_callback;
    // Borrowed: the widget holds this object, not the other way round.
    eng::ui::Widget* m_widget = nullptr;
    eng::Node* m_normal = nullptr;
    eng::Node* m_selected = nullptr;

  protected:
    ChangeButton() = default;
};
