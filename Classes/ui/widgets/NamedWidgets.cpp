/*
 * Looks up widgets by name under a root and reads or changes them, so that screens need not keep
 * pointers to them. Each call searches afresh and ends quietly when the root or the name is
 * missing; putIcon is the exception, as it is given its holder directly.
 */
#include "Classes/ui/widgets/NamedWidgets.h"

#include "Classes/ui/icons/ItemIconWidget.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;

namespace NamedWidgets {

void setText(eng::Node* root, const std::string& name, const std::string& text) {
    eng::Node* node = root ? Helper::seekNodeByName(root, name) : nullptr;
    // One search serves all three kinds, which are told apart by cast; a node of another kind is
    // left alone.
    if (auto* t = dynamic_cast<eng::ui::Text*>(node))
        t->setString(text);
    else if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(node))
        b->setString(text);
    else if (auto* a = dynamic_cast<eng::ui::TextAtlas*>(node))
        a->setString(text);
}

std::string getText(eng::Node* root, const std::string& name) {
    eng::Node* node = root ? Helper::seekNodeByName(root, name) : nullptr;
    if (auto* t = dynamic_cast<eng::ui::Text*>(node)) return t->getString();
    if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(node)) return b->getString();
    if (auto* a = dynamic_cast<eng::ui::TextAtlas*>(node)) return a->getString();
    return std::string();
}

void show(eng::Node* root, const std::string& name, bool visible) {
    // Works on any node, not just on widgets.
    if (eng::Node* node = root ? Helper::seekNodeByName(root, name) : nullptr) node->setVisible(visible);
}

void loadImage(eng::Node* root, const std::string& name, const std::string& path) {
    if (path.empty() || !root) return;
    if (auto* image = Helper::seekByName<eng::ui::ImageView*>(root, name)) image->loadTexture(path);
}

BagItemIconWidget* putIcon(eng::ui::Widget* holder, ItemValue* item, int zOrder) {
    if (!holder || !item) return nullptr;
    BagItemIconWidget* icon = BagItemIconWidget::create(item);
    if (!icon) return nullptr;
    // The icon is for show: touches are left to the holder. The normalized position keeps it
    // centred if the holder's size changes.
    icon->setTouchEnabled(false);
    icon->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    holder->addChild(icon, zOrder);
    return icon;
}

}  // namespace NamedWidgets
