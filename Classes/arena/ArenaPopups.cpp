/*
 * Small helpers shared by the arena popups, each of which quietly does nothing when the widget,
 * application or hook it needs is absent.
 */
#include "Classes/arena/ArenaPopups.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Helper.h"

namespace ArenaPopups {

void bind(eng::ui::Widget* root, std::initializer_list<const char*> names, const Handler& handler) {
    if (!root) return;
    for (const char* name : names)
        if (eng::ui::Widget* w = eng::ui::Helper::seekWidgetByName(root, name)) {
            // The listener alone is not enough: a widget whose touch is disabled in the layout
            // would never call it.
            w->setTouchEnabled(true);
            w->addTouchEventListener(handler);
        }
}

void show(PopBox* box, bool animate) {
    // peekInstance() can answer null, so a box may go unshown; a null box is accepted too, which
    // lets callers pass the result of a create() directly.
    GameApp* app = GameApp::peekInstance();
    if (box && app) app->showPopBox(box, animate);
}

void toast(const char* text) {
    if (GameApp* app = GameApp::peekInstance()) app->showMessage(text, 15);
}

KroNetworkHandler* net() { return KroNetworkHandler::getInstance(); }

// The pointer refers to the widget's own name, so use it while handling the touch and do not store
// it.
const std::string* endedName(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return nullptr;
    auto* w = dynamic_cast<eng::ui::Widget*>(sender);
    return w ? &w->getName() : nullptr;
}

void showCards(const tw::Kro::KroBattleCardGroup* group, const std::vector<uint32_t>& more) {
    // The hook is tested before the lists are built, as calling an empty std::function would
    // throw.
    const auto& show = GameAppHooks::get().views.showActionCardLists;
    if (!show) return;
    std::vector<unsigned> first;
    if (group)
        for (const tw::Kro::KroBattleCard& card : group->cards) first.push_back(card.cardId);
    show(first, std::vector<unsigned>(more.begin(), more.end()));
}

}  // namespace ArenaPopups
