/*
 * Presents the network handler's opponent record in a popup and leads on to the line-up selection.
 * The texts, head and guild are filled once during init, which also places the fighters' icons
 * with hp hidden and the fight button off. A caller then sets the battle mode and may switch hp
 * and fighting on; that call can be repeated, because icons already placed are found again by tag.
 * The record is fetched from the handler whenever it is needed, and a missing one leaves the popup
 * usable.
 */
#include "Classes/tour/TourEnemyInfoView.h"

#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
// The pointer is borrowed from the handler's reference. Fetch it anew for each use instead of
// storing it, and expect null when there is no handler or no opponent.
tw::Kro::KroPvpPlayerInfo* opponent() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getOpponent().Get() : nullptr;
}
}  // namespace

TourEnemyInfoView* TourEnemyInfoView::create() {
    auto* view = new TourEnemyInfoView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool TourEnemyInfoView::init() {
    if (!PopBox::init()) return false;
    setName("TourEnemyInfoView");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    const tw::Kro::KroPvpPlayerInfo* enemy = opponent();
    if (enemy) {
        if (Widget* headBg = Helper::seekWidgetByName(m_root, "Image_head_bg"))
            if (Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(enemy->head), 1.0f, 0)) {
                const eng::Size size = headBg->getContentSize();
                head->setPosition(eng::Vec2(size.width / 2, size.height / 2));
                headBg->addChild(head);
            }
        // Levels are stored from 0, so a stored 0 is shown as Lv1.
        NamedWidgets::setText(m_root, "BitmapLabel_14", Tools::getFormatString("Lv%d", enemy->level + 1));
        NamedWidgets::setText(m_root, "BitmapLabel_63", Tools::getFormatString("%u", enemy->figure2));
        NamedWidgets::setText(m_root, "Label_name", enemy->name.c_str());
    }
    // Hides all four hp pictures up front, because setEnemyShowHp touches only slots that have a
    // fighter. With a team of two, slots 2 and 3 are hidden by this loop alone.
    for (int k = 0; k < kSlots; ++k)
        NamedWidgets::show(m_root, Tools::getFormatString("Image_hp_%d", k), false);
    // True only when there is a record, which is why the guild name can be read below without
    // another null check.
    const bool guild = enemy && enemy->guildName.Length() > 0;
    NamedWidgets::show(m_root, "Image_41", guild);
    NamedWidgets::show(m_root, "Label_guild_name", guild);
    if (guild) NamedWidgets::setText(m_root, "Label_guild_name", enemy->guildName.c_str());
    setEnemyShowHp(false, false);
    for (const char* name : {"Button_76", "Button_64"})
        if (Widget* button = Helper::seekWidgetByName(m_root, name))
            button->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_2_0"));
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    return true;
}

// The handler gets both values; the view keeps only the fight mode, which it passes to the line-up
// popup. Without this call the view assumes kTourFightMode and the handler's fields stay as they
// were.
void TourEnemyInfoView::setMode(int pveMode, int fightMode) {
    m_fightMode = fightMode;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) {
        handler->m_battleKind = static_cast<uint32_t>(pveMode);
        handler->m_battleSubKind = static_cast<uint32_t>(fightMode);
    }
}

// The button is set before the opponent is looked up, so canFight takes effect even without a
// record. A slot whose record is null or yields no character is skipped, and the later fighters
// keep their own slot numbers.
void TourEnemyInfoView::setEnemyShowHp(bool showHp, bool canFight) {
    if (Widget* fight = Helper::seekWidgetByName(m_root, "Button_76")) {
        fight->setVisible(canFight);
        fight->setTouchEnabled(canFight);
    }
    const tw::Kro::KroPvpPlayerInfo* enemy = opponent();
    if (!enemy) return;
    // The layout has four head slots; further fighters are not shown.
    for (size_t k = 0; k < enemy->team.size() && k < static_cast<size_t>(kSlots); ++k) {
        const tw::Kro::KroPvpDefCharacter* record = enemy->team[k].Get();
        if (!record) continue;
        tw::Ref<CharacterItem> fighter = KroNetworkUitls::createByDefCharacter(record);
        if (!fighter) continue;
        // The character is built only to feed the icon. Its current and maximum hp come from the
        // record and must be set before the icon is created from it.
        fighter->setCurHp(static_cast<int>(record->hp));
        fighter->m_maxHp = static_cast<int>(record->maxHp);
        const int slot = static_cast<int>(k);
        Widget* hpImage = Helper::seekWidgetByName(m_root, Tools::getFormatString("Image_hp_%d", slot));
        if (hpImage) {
            // A fallen fighter gets no bar, even when hp is asked for; the icon marks that case at
            // the end of the loop.
            hpImage->setVisible(showHp && record->hp > 0);
            // The bar takes a percentage: 30 of 120 hp gives 25. A maximum of 0 gives an empty bar
            // instead of a division by zero.
            if (showHp)
                if (auto* bar = Helper::seekByName<eng::ui::LoadingBar*>(hpImage, "ProgressBar_44"))
                    bar->setPercent(record->maxHp ? static_cast<float>(record->hp) * 100.0f / record->maxHp
                                                  : 0.0f);
        }
        Widget* holder = Helper::seekWidgetByName(m_root, Tools::getFormatString("Image_char_%d", slot));
        if (!holder) continue;
        // A second call finds the icon by its tag and only updates it, so icons do not pile up in
        // the holder.
        auto* icon = dynamic_cast<RoleIconLayer*>(holder->getChildByTag(kIconTag));
        if (!icon && (icon = RoleIconLayer::create(fighter.Get()))) {
            icon->setTag(kIconTag);
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            const eng::Size size = holder->getContentSize();
            icon->setPosition(eng::Vec2(size.width / 2, size.height / 2));
            holder->addChild(icon);
        }
        // The counterpart of the bar: when hp is shown, a fighter with hp above 0 has the bar and
        // one with hp 0 has the mark on the icon.
        if (icon) icon->showHp(showHp && record->hp == 0);
    }
}

void TourEnemyInfoView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (widget->getName() == "Button_76") {
        close(false);
        // The line-up selection of a tour or friend fight has no stage.
        if (handler) handler->setCurrentSection(nullptr);
        if (PopBox* box = GameAppScreens::createPopup(GameApp::PopupSelectPlayer, m_fightMode))
            GameApp::getInstance()->showPopBox(box, false);
    } else if (widget->getName() == "Button_64") {
        // Needs both the record and the handler. It only sends a request and leaves this popup
        // open.
        if (const tw::Kro::KroPvpPlayerInfo* enemy = opponent())
            if (handler) handler->onReqOtherPlayerMagneticInfo(enemy->playerId);
    }
}
