/*
 * Helpers that tolerate missing widgets. Named look-ups go through seek, which answers null for a
 * root that is null or no widget, so calls can be nested and a missing name simply does nothing.
 * Toasts and popups go through the running GameApp and are dropped when there is none.
 */
#include "Classes/city/CityWidgets.h"

#include "Classes/shell/GameApp.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Text.h"

eng::ui::Widget* CityWidgets::seek(eng::Node* root, const std::string& name) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(root);
    return widget ? eng::ui::Helper::seekWidgetByName(widget, name) : nullptr;
}

eng::ui::Widget* CityWidgets::onEnded(eng::Node* root, const std::string& name,
                                      const std::function<void(const std::string&)>& action) {
    eng::ui::Widget* widget = seek(root, name);
    if (!widget) return nullptr;
    // The listener keeps copies of the action and the name, so the caller's may go; whatever the
    // action captures must live as long as the widget can be touched.
    widget->addTouchEventListener([action, name](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type == eng::ui::Widget::TouchEventType::ENDED) action(name);
    });
    return widget;
}

void CityWidgets::setText(eng::Node* root, const std::string& name, const std::string& text) {
    eng::ui::Widget* widget = seek(root, name);
    // A null widget fails each of the four casts, so nothing is set.
    if (auto* label = dynamic_cast<eng::ui::Text*>(widget)) {
        label->setString(text);
    } else if (auto* bitmap = dynamic_cast<eng::ui::TextBMFont*>(widget)) {
        bitmap->setString(text);
    } else if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(widget)) {
        atlas->setString(text);
    } else if (auto* button = dynamic_cast<eng::ui::Button*>(widget)) {
        button->setTitleText(text);
    }
}

void CityWidgets::setNumber(eng::Node* root, const std::string& name, long long value) {
    setText(root, name, std::to_string(value));
}

void CityWidgets::toast(const std::string& text) {
    if (GameApp* app = GameApp::peekInstance()) app->showMessage(text, kToastTenths);
}

void CityWidgets::show(PopBox* box, bool animate) {
    // Accepting null lets callers pass the result of a create call straight in.
    if (!box) return;
    if (GameApp* app = GameApp::peekInstance()) app->showPopBox(box, animate);
}

eng::Armature* CityWidgets::addArmature(const std::string& name, int movement, eng::Node* parent, int z,
                                        int tag) {
    eng::Armature* armature = eng::Armature::create(name);
    if (!armature) return nullptr;
    if (armature->getAnimation()) armature->getAnimation()->playWithIndex(movement);
    // The default tag of -1 leaves the armature untagged.
    if (tag >= 0) armature->setTag(tag);
    // Without a parent the armature is returned unattached, and placing it is up to the caller.
    if (parent) {
        armature->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        const eng::Size& size = parent->getContentSize();
        armature->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
        parent->addChild(armature, z);
    }
    return armature;
}
