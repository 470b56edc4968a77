/*
 * Gives the account popups their shared input handling on top of a loaded layout: widgets are
 * found by name, given tap actions, or swapped for edit boxes. A missing widget shows in the
 * return value and, for the two account fields, as an empty text.
 */
#include "Classes/login/AccountPopupKit.h"

#include "Classes/login/AccountInputRules.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/TextField.h"

namespace AccountPopupKit {

void toast(const std::string& text) {
    if (GameApp* app = GameApp::getInstance()) app->showMessage(text, kToastDuration);
}

bool onTapped(eng::ui::Widget* root, const char* name,
              const std::function<void(const std::string&)>& action) {
    eng::ui::Widget* widget = eng::ui::Helper::seekWidgetByName(root, name);
    if (!widget) return false;
    // Copied, because the listener outlives this call and the caller's pointer may not.
    const std::string own = name;
    widget->addTouchEventListener([action, own](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        // A touch that is cancelled or still moving does nothing.
        if (type == eng::ui::Widget::TouchEventType::ENDED) action(own);
    });
    return true;
}

eng::ui::EditBox* replaceField(eng::ui::Widget* root, const char* name, bool password) {
    auto* field = eng::ui::Helper::seekByName<eng::ui::TextField*>(root, name);
    eng::ui::EditBox* box = KroUI::createEditBox(field);
    if (!box) return nullptr;
    box->setName(name);
    box->setMaxLength(AccountInputRules::kMaxLength);
    if (password) box->setInputFlag(eng::ui::EditBox::InputFlag::PASSWORD);
    return box;
}

void AccountFields::build(eng::ui::Widget* root) {
    name = replaceField(root, "TextField_name", false);
    password = replaceField(root, "TextField_password", true);
}

// A box that build could not make reads as empty text instead of being dereferenced.
std::string AccountFields::nameText() const { return name ? name->getText() : ""; }
std::string AccountFields::passwordText() const { return password ? password->getText() : ""; }

}  // namespace AccountPopupKit
