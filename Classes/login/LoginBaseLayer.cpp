/*
 * Gives the touch handler an empty default, so subclasses override it only when needed.
 */
#include "Classes/login/LoginBaseLayer.h"

void LoginBaseLayer::onButtonTouchEvent(eng::Ref*, eng::ui::Widget::TouchEventType) {}
