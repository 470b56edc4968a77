// What the account popups share: their toast, their buttons that act when a touch ends on them,
// and the name and password edit boxes put in place of the layout's text fields.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/Widget.h"

namespace AccountPopupKit {

// 1.5 s, in the toast's tenths of a second.
const int kToastDuration = 15;
void toast(const std::string& text);

// Runs the action with the widget's name when a touch ends on it; false when there is no such widget.
bool onTapped(eng::ui::Widget* root, const char* name, const std::function<void(const std::string&)>& action);

// The edit box in place of the named text field, named like it, taking at most 20 characters;
// null when the layout has no such field.
eng::ui::EditBox* replaceField(eng::ui::Widget* root, const char* name, bool password);

// The edit boxes of a name and password popup, held while the popup stands.
struct AccountFields {
    eng::RefPtr<eng::ui::EditBox> name;
    eng::RefPtr<eng::ui::EditBox> password;
    void build(eng::ui::Widget* root);
    std::string nameText() const;
    std::string passwordText() const;
};

}  // namespace AccountPopupKit
